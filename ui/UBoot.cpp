#include "ui/UBoot.h"

#include "base/BuildConstants.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "ui/AccessibleNames.h"
#include "widgets/Messages.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"
#include "update/Update.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
constexpr int kWidth = 449;
constexpr int kAddressHeight = 49;
constexpr int kOptionsHeight = 72;
constexpr int kStatusHeight = 24;

QWidget *panel(QWidget *parent, const char *name)
{
    auto *p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    return p;
}

// The status line's text for a step while it runs; empty for the steps too short to name.
QString stepStatus(const TextTable &t, UpdateStep step, const QString &address)
{
    switch (step) {
    case UpdateStep::Testing:
        return t.text(1040).arg(address);
    case UpdateStep::Running:
        return t.text(1041);
    case UpdateStep::Checking:
    case UpdateStep::WritingJob:
        break;
    }
    return {};
}

// How an update ended, for the status line.
QString endStatus(const TextTable &t, const UpdateResult &r, const QString &address)
{
    switch (r.outcome) {
    case UpdateOutcome::NotFound:
        return t.text(1043).arg(address);
    case UpdateOutcome::AddressError:
        return t.text(1044).arg(address);
    case UpdateOutcome::Failed:
        return t.text(r.step == UpdateStep::Running ? 1048 : 1049);
    case UpdateOutcome::Started:
        break;
    }
    if (!r.updaterFinished)
        return t.text(1047);
    if (r.updaterExitCode < 0)
        return t.text(1046);
    return r.updaterExitCode == 0 ? t.text(1042).arg(address) : t.text(1045).arg(r.updaterExitCode);
}

} // namespace

// Writes to octets only on success, so a caller's list survives a refused address. Blanks around
// the address and around each part are dropped: " 192.168. 1.20 " gives 192, 168, 1 and 20.
// "1.2.3" has too few parts, "1..2.3" an empty one, and 256 is out of range.
bool splitIpAddress(const QString &address, QStringList *octets)
{
    const QStringList parts = address.trimmed().split(u'.');
    if (parts.size() != 4)
        return false;
    QStringList result;
    for (const QString &part : parts) {
        const QString text = part.trimmed();
        bool ok = false;
        // Base 10 is fixed, so a leading zero does not make the number octal; the text itself is
        // kept as written.
        const int value = text.toInt(&ok, 10);
        if (!ok || value < 0 || value > 255)
            return false;
        result.append(text);
    }
    *octets = result;
    return true;
}

TFBoot::TFBoot(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFBoot"));
    const TitleBand title = createTitleBand(this, kWidth);
    P_Title = title.band;
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    P_IP_Address = panel(this, "P_IP_Address");
    L_IP_Address = createLabel(P_IP_Address, QStringLiteral("L_IP_Address"), 16, 4);
    for (int i = 0; i < 4; ++i) {
        E_IP[i] = new QLineEdit(QStringLiteral("0"), P_IP_Address);
        E_IP[i]->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
        E_IP[i]->setGeometry(16 + i * 56, 22, 44, 22);
        E_IP[i]->installEventFilter(this);
        if (i > 0)
            setLabelText(createLabel(P_IP_Address, QStringLiteral("L_Dot%1").arg(i), 4 + i * 56, 26),
                         QStringLiteral("."));
    }

    P_Options = panel(this, "P_Options");
    L_Update_Option = createLabel(P_Options, QStringLiteral("L_Update_Option"), 16, 4);
    CB_Update_Options = new QComboBox(P_Options);
    CB_Update_Options->setObjectName(QStringLiteral("CB_Update_Options"));
    CB_Update_Options->setEditable(false);
    CB_Update_Options->setGeometry(16, 22, 260, 24);
    L_Update_Option->setBuddy(CB_Update_Options);
    L_IP_Address->setBuddy(E_IP[0]);
    CB_Update_Option_Read_Back = new QCheckBox(P_Options);
    CB_Update_Option_Read_Back->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
    CB_Update_Option_Read_Back->setGeometry(16, 48, 260, 20);

    P_Status = panel(this, "P_Status");
    L_Status = createLabel(P_Status, QStringLiteral("L_Status"), 16, 4);
    // It reports while the window is disabled for the waits: not greyed then.
    QPalette palette = L_Status->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     palette.color(QPalette::Active, QPalette::WindowText));
    L_Status->setPalette(palette);

    P_Button = panel(this, "P_Button");
    Btn_Cancel = createBandButton(P_Button, QStringLiteral("Btn_Cancel"), QStyle::SP_DialogCancelButton, 16);
    Btn_Update = createBandButton(P_Button, QStringLiteral("Btn_Update"), QStyle::SP_ArrowUp, 0);
    Btn_Update->setGeometry(kWidth - 16 - 190, 6, 190, 28);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    arrangePanels();
    Set_Lang();
}

TFBoot::~TFBoot() = default;

void TFBoot::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    const bool ethernet = Form_Type == 1;
    setWindowTitle(t.text(ethernet ? 1002 : 1000));
    setLabelText(L_SW_Desc, t.text(ethernet ? 1003 : 1001));
    setLabelText(L_IP_Address, t.text(1006));
    for (int i = 0; i < 4; ++i)
        E_IP[i]->setToolTip(t.text(1021 + i));
    nameAddressBytes(t, t.text(1006), {E_IP[0], E_IP[1], E_IP[2], E_IP[3]});
    setLabelText(L_Update_Option, t.text(1014));
    CB_Update_Options->clear();
    CB_Update_Options->addItems({t.text(1015), t.text(1016), t.text(1017)});
    CB_Update_Options->setCurrentIndex(0);
    CB_Update_Options->setToolTip(t.text(1032));
    CB_Update_Option_Read_Back->setText(t.text(1018));
    CB_Update_Option_Read_Back->setToolTip(t.text(1033));
    Btn_Cancel->setText(t.text(1019));
    Btn_Cancel->setToolTip(t.text(1034));
    Btn_Update->setText(t.text(1020));
    Btn_Update->setToolTip(t.text(1035));
}

void TFBoot::closeEvent(QCloseEvent *event)
{
    // The close box stays live on a disabled window.
    if (m_busy) {
        // The update processes events inside the click handler, so a close request can arrive
        // while the sequence still uses this dialog.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFBoot::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    FormShow();
}

void TFBoot::FormShow()
{
    Set_Lang();
    setLabelText(L_SW_Code, Build::SoftwareCode);
    arrangePanels();
    showStatus(QString());
    QStringList octets;
    if (!m_ctx.ws.Settings.LastIPAddress.isEmpty()
        && splitIpAddress(m_ctx.ws.Settings.LastIPAddress, &octets))
        for (int i = 0; i < 4; ++i)
            E_IP[i]->setText(octets[i]);
    CB_Update_Options->setCurrentIndex(m_ctx.ws.UpdateOption);
    CB_Update_Option_Read_Back->setChecked(m_ctx.ws.ReadBack);
    E_IP[0]->setFocus();
}

void TFBoot::arrangePanels()
{
    int top = 0;
    for (auto [p, h] : {std::pair{P_Title, kTitleBandHeight}, std::pair{P_IP_Address, kAddressHeight},
                        std::pair{P_Options, kOptionsHeight}, std::pair{P_Status, kStatusHeight},
                        std::pair{P_Button, kButtonBandHeight}}) {
        p->setGeometry(0, top, kWidth, h);
        p->setVisible(true);
        top += h;
    }
    makeFixedWindow(this, kWidth, top);
}

bool TFBoot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        for (QLineEdit *field : E_IP)
            if (watched == field)
                return KeyPress(field, static_cast<QKeyEvent *>(event)->text());
    return QDialog::eventFilter(watched, event);
}

// "." moves on to the next octet field and is never typed into one.
bool TFBoot::KeyPress(QLineEdit *field, const QString &key)
{
    if (key != QLatin1String("."))
        return false;
    // The loop stops before the last field, so a dot typed in the fourth is swallowed and the
    // focus stays put.
    for (int i = 0; i < 3; ++i)
        if (field == E_IP[i] && E_IP[i + 1]->isEnabled() && E_IP[i + 1]->isVisible())
            E_IP[i + 1]->setFocus(Qt::TabFocusReason); // selects its text, as Tab does
    return true;
}

void TFBoot::Btn_UpdateClick()
{
    QStringList parts;
    for (QLineEdit *field : E_IP)
        parts.append(field->text());
    const QString address = parts.join(u'.');
    UpdateEnvironment env = m_update;
    env.echo = m_echo.get();
    env.whileWaiting = env.whilePinging = [] { QCoreApplication::processEvents(); };
    env.stepStarting = [this, &address](UpdateStep step) {
        if (const QString text = stepStatus(m_ctx.texts, step, address); !text.isEmpty())
            showStatus(text);
    };
    UpdateResult result;
    {
        const BusyWindow busy(this, &m_busy);
        result = runUpdateSequence(m_ctx.ws, address, CB_Update_Options->currentIndex(),
                                   CB_Update_Option_Read_Back->isChecked(), env);
    }
    showStatus(endStatus(m_ctx.texts, result, address));
    switch (result.outcome) {
    case UpdateOutcome::Started:
        break;
    case UpdateOutcome::NotFound:
        ping_res = 2;
        Messages::showWarning(this, m_ctx.texts.text(1036));
        break;
    case UpdateOutcome::AddressError:
        ping_res = 0;
        Messages::showError(this, m_ctx.texts.text(1037));
        break;
    case UpdateOutcome::Failed:
        Messages::showError(this, result.error);
        break;
    }
}

void TFBoot::showStatus(const QString &text)
{
    setElidedLabelText(L_Status, text, kWidth - 32);
    // Painted now, the previous text's place too: the wait for the updater may
    // take no events until it ends.
    P_Status->repaint();
}
