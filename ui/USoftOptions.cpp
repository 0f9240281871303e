/*
 * Shows the program's options on three tabs and copies them between the controls and the workspace
 * settings. Each fresh showing fills the controls from those settings and rebuilds the language
 * list; pressing OK writes the controls back, so the edits in between live only in the widgets and
 * in Language_In_Use. Picking a language is the exception: once confirmed, it reloads the shared
 * text table at once, while the stored language name still waits for OK. Show_Page and
 * SL_Languages decide together which language a slot stands for, so the list has to be built
 * before any slot is drawn or clicked.
 */
#include "ui/USoftOptions.h"

#include "ui/AccessibleNames.h"

#include "base/BuildConstants.h"
#include "core/ChangeRecorder.h"
#include "core/Workspace.h"
#include "history/HistoryTexts.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "widgets/CaptionFit.h"
#include "widgets/Messages.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/Buttons.h"
#include "widgets/Links.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QCloseEvent>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The mask is tested with a bitwise and, so one write bit of owner, group or others is enough. The
// test reads the permission bits themselves instead of asking whether the current user could
// write.
constexpr QFileDevice::Permissions AnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Plain files only; a file nobody may write counts as read-only, also for root.
bool listableLanguageFile(const QFileInfo &info)
{
    // isFile() follows a symbolic link to its target, so links have to be excluded by a test of
    // their own.
    return info.isFile() && !info.isSymLink() && (info.permissions() & AnyWrite);
}

// Every language of the folders once: a user's own file hides the system-wide one.
QStringList languageFiles(const QStringList &dirs)
{
    QStringList names;
    for (const QString &dir : dirs) {
        // CaseSensitive applies to the name filter, so "X.LNG" is not matched. languageName relies
        // on this suffix when it cuts the last four characters.
        const QDir folder(dir, QStringLiteral("*.lng"), QDir::NoSort,
                          QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
        for (const QFileInfo &info : folder.entryInfoList()) {
            // The folders are read in the order given, and a file name already taken from an
            // earlier folder is skipped. The comparison is exact, so "de.lng" and "DE.lng" both
            // stay in the list.
            if (listableLanguageFile(info) && !names.contains(info.fileName()))
                names << info.fileName();
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare as equal in the collator, so the plain comparison
    // breaks the tie: "DE.lng" comes before "de.lng". This keeps the order, and with it the slot
    // of each language, the same whatever order the folders return.
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const int order = collator.compare(a.toCaseFolded(), b.toCaseFolded());
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

// Expects a name ending in ".lng", as languageFiles delivers it: "Deutsch.lng" becomes "Deutsch".
QString languageName(const QString &fileName)
{
    return fileName.left(fileName.size() - 4);
}

// The language's own picture from any folder before the default one.
QPixmap languagePicture(const QStringList &dirs, const QString &language)
{
    // The name loop is the outer one, so a language's own picture in the last folder still wins
    // over a default picture in the first. The isNull() test ends the loading after the first
    // success. If nothing loads, the null picture is returned unscaled, and showSlot hides the
    // label for it. A picture of 96 by 64 is returned as 48 by 32.
    QPixmap picture;
    for (const QString &name : {language + QStringLiteral(".bmp"), QStringLiteral("DefaultFlag.bmp")})
        for (const QString &dir : dirs)
            if (picture.isNull())
                picture.load(QDir(dir).filePath(name));
    return picture.isNull() ? picture : picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Plain text matters here because some of these labels show names taken from files; with QLabel's
// automatic format, a name that looks like markup would be rendered instead of shown.
QLabel *titleLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TFSoftOptions::TFSoftOptions(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFSoftOptions"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(509, 373);
    // The controls have to exist before the lines below, which use them through the member
    // pointers. The settings are not read here but in FormShow, at each showing.
    buildControls();
    L_SW_Code->setText(Build::SoftwareCode);
    PC_Options->setCurrentWidget(TS_Language);
    Set_Lang();
}

void TFSoftOptions::buildControls()
{
    auto *title = new QWidget(this);
    title->setFixedHeight(69);
    L_SW_Code = titleLabel(QStringLiteral("L_SW_Code"), title);
    styleCodeLabel(L_SW_Code);
    L_SW_Desc = titleLabel(QStringLiteral("L_SW_Desc"), title);
    styleDescLabel(L_SW_Desc);
    auto *titleLayout = new QVBoxLayout(title);
    titleLayout->addWidget(L_SW_Code);
    titleLayout->addWidget(L_SW_Desc);

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));

    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    L_Sel_Lang = titleLabel(QStringLiteral("L_Sel_Lang"), TS_Language);
    auto *slotGrid = new QGridLayout;
    for (int i = 0; i < SlotCount; ++i) {
        I_L[i] = titleLabel(QStringLiteral("I_L%1").arg(i + 1), TS_Language);
        I_L[i]->setFixedSize(48, 48);
        L_L[i] = titleLabel(QStringLiteral("L_L%1").arg(i + 1), TS_Language);
        L_L[i]->setTextFormat(Qt::PlainText);
        for (QLabel *control : {I_L[i], L_L[i]}) {
            control->setCursor(Qt::PointingHandCursor);
            // Both labels of a slot send their mouse events through eventFilter, which finds the
            // slot by comparing the pointers.
            control->installEventFilter(this);
        }
        // The name takes the focus and Enter or Space; the picture beside it is for the mouse.
        pressableByKey(L_L[i], [this, i] { LangClick(i + 1); });
        // The slots fill the left half from top to bottom, then the right half. For i = 4 the
        // picture goes to row 1, column 2, and the name to row 1, column 3. Only the name columns
        // stretch, so the pictures keep their place beside them.
        const int column = i < 3 ? 0 : 2;
        slotGrid->addWidget(I_L[i], i % 3, column);
        slotGrid->addWidget(L_L[i], i % 3, column + 1);
    }
    slotGrid->setColumnStretch(1, 1);
    slotGrid->setColumnStretch(3, 1);
    Btn_Prev = new QPushButton(TS_Language);
    Btn_Prev->setObjectName(QStringLiteral("Btn_Prev"));
    Btn_Next = new QPushButton(TS_Language);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    L_Page_Lang = titleLabel(QStringLiteral("L_Page_Lang"), TS_Language);
    L_Page_Lang->setAlignment(Qt::AlignCenter);
    auto *paging = new QHBoxLayout;
    paging->addWidget(Btn_Prev);
    paging->addWidget(L_Page_Lang, 1);
    paging->addWidget(Btn_Next);
    auto *languageLayout = new QVBoxLayout(TS_Language);
    languageLayout->addWidget(L_Sel_Lang);
    languageLayout->addLayout(slotGrid);
    languageLayout->addStretch();
    languageLayout->addLayout(paging);
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(false); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(true); });

    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    CB_En_Con = new QCheckBox(TS_Con_Options);
    CB_En_Con->setObjectName(QStringLiteral("CB_En_Con"));
    CB_Update = new QCheckBox(TS_Con_Options);
    CB_Update->setObjectName(QStringLiteral("CB_Update"));
    Btn_Check_Update = new QPushButton(TS_Con_Options);
    Btn_Check_Update->setObjectName(QStringLiteral("Btn_Check_Update"));
    LL_Check_Update = new LinkLabel(TS_Con_Options);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    auto *conLayout = new QGridLayout(TS_Con_Options);
    // Column 0 serves as an indent: CB_En_Con spans both columns while CB_Update starts in column
    // 1, which shows that it depends on the box above it.
    conLayout->setColumnMinimumWidth(0, 20);
    conLayout->addWidget(CB_En_Con, 0, 0, 1, 2);
    conLayout->addWidget(CB_Update, 1, 1);
    conLayout->addWidget(Btn_Check_Update, 2, 0, 1, 2, Qt::AlignLeft);
    conLayout->addWidget(LL_Check_Update, 3, 0, 1, 2);
    conLayout->setRowStretch(4, 1);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    connect(LL_Check_Update, &LinkLabel::clicked, this, [this] {
        // The link is empty when the last query found no newer version, and a click then does
        // nothing.
        if (!LL_Check_Update->link().isEmpty())
            openWebAddress(LL_Check_Update->link());
    });

    TS_Soft_Settings = new QWidget;
    TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
    CB_Soft_Set_Jump_Table = new QCheckBox(TS_Soft_Settings);
    CB_Soft_Set_Jump_Table->setObjectName(QStringLiteral("CB_Soft_Set_Jump_Table"));
    CB_DoubleClick_Auto_Size = new QCheckBox(TS_Soft_Settings);
    CB_DoubleClick_Auto_Size->setObjectName(QStringLiteral("CB_DoubleClick_Auto_Size"));
    CB_Ask_Reason = new QCheckBox(TS_Soft_Settings);
    CB_Ask_Reason->setObjectName(QStringLiteral("CB_Ask_Reason"));
    L_History_Author = new QLabel(TS_Soft_Settings);
    L_History_Author->setObjectName(QStringLiteral("L_History_Author"));
    E_History_Author = new QLineEdit(TS_Soft_Settings);
    E_History_Author->setObjectName(QStringLiteral("E_History_Author"));
    L_History_Author->setBuddy(E_History_Author);
    auto *settingsLayout = new QVBoxLayout(TS_Soft_Settings);
    settingsLayout->addWidget(CB_Soft_Set_Jump_Table);
    settingsLayout->addWidget(CB_DoubleClick_Auto_Size);
    L_Expiring_Days = new QLabel(TS_Soft_Settings);
    L_Expiring_Days->setObjectName(QStringLiteral("L_Expiring_Days"));
    E_Expiring_Days = new QSpinBox(TS_Soft_Settings);
    E_Expiring_Days->setObjectName(QStringLiteral("E_Expiring_Days"));
    // The spin box also clamps values set by code, so a stored number outside this range appears
    // as the nearest limit, and OK then stores that limit.
    E_Expiring_Days->setRange(0, MaxSettingExpiringDays);
    L_Expiring_Days->setBuddy(E_Expiring_Days);
    auto *expiring = new QHBoxLayout;
    expiring->addWidget(L_Expiring_Days);
    expiring->addWidget(E_Expiring_Days);
    expiring->addStretch();
    settingsLayout->addLayout(expiring);
    settingsLayout->addWidget(CB_Ask_Reason);
    settingsLayout->addWidget(L_History_Author);
    settingsLayout->addWidget(E_History_Author);
    settingsLayout->addStretch();

    // The signal clicked comes only from the user, not from setChecked(). FormShow therefore calls
    // Update_CheckBox itself after it has set the boxes.
    for (QCheckBox *box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        connect(box, &QCheckBox::clicked, this, &TFSoftOptions::Update_CheckBox);

    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());
    PC_Options->addTab(TS_Soft_Settings, QString());
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged, at a time when the titles are still empty. Set_Lang makes the same call once
    // it has set the titles.
    connect(PC_Options, &QTabWidget::currentChanged, this, [this] { nameShownTab(PC_Options); });

    auto *buttons = new QWidget(this);
    buttons->setFixedHeight(40);
    Btn_OK = new PictureButton(QStyle::SP_DialogOkButton, buttons);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = new PictureButton(QStyle::SP_DialogCancelButton, buttons);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    auto *buttonLayout = new QHBoxLayout(buttons);
    for (QPushButton *button : {Btn_OK, Btn_Cancel}) {
        button->setFixedSize(110, 28);
        buttonLayout->addWidget(button);
    }
    buttonLayout->addStretch();
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(PC_Options, 1);
    layout->addWidget(buttons);
}

// The callback is optional. When it is set, LangClick calls it in place of Set_Lang, so it has to
// bring this dialog's texts up to date as well.
void TFSoftOptions::setChangeLanguage(std::function<void()> changeLanguage)
{
    m_changeLanguage = std::move(changeLanguage);
}

// Also optional; Btn_OKClick runs it on every OK, whether or not a setting has changed.
void TFSoftOptions::setArmVersionTimer(std::function<void()> arm)
{
    m_armVersionTimer = std::move(arm);
}

void TFSoftOptions::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setWindowTitle(t.text(300));
    L_SW_Desc->setText(t.text(301));
    setFittedTabTexts(PC_Options, {t.text(302), t.text(303), t.text(319)});
    nameShownTab(PC_Options);
    L_Sel_Lang->setText(t.text(304));
    // The page text is only a placeholder, and L_Sel_Lang above lacks the language name.
    // Update_Lang_Page or LangClick writes the full texts afterwards, so whoever calls Set_Lang
    // while the dialog is open has to restore both.
    L_Page_Lang->setText(t.text(305) + QStringLiteral("1") + t.text(306) + QStringLiteral("1"));
    Btn_Prev->setText(t.text(307));
    Btn_Next->setText(t.text(308));
    CB_En_Con->setText(t.text(309));
    CB_Update->setText(t.text(310));
    Btn_Check_Update->setText(t.text(311));
    Btn_OK->setText(t.text(312));
    Btn_Cancel->setText(t.text(313));
    CB_Soft_Set_Jump_Table->setText(t.text(320));
    CB_DoubleClick_Auto_Size->setText(t.text(321));
    L_Expiring_Days->setText(t.text(3250));
    E_Expiring_Days->setToolTip(t.text(3251));
    CB_Ask_Reason->setText(t.text(HistoryText::AskReason));
    L_History_Author->setText(t.text(HistoryText::AuthorName));
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. Loading the settings again then would discard what the user has changed but not
    // yet confirmed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

void TFSoftOptions::FormShow()
{
    const AppSettings &s = m_ctx.ws.Settings;
    // Has to come before Create_Lang_List, which draws the first page and prints this name above
    // it.
    Language_In_Use = s.LanguageName;
    Create_Lang_List();
    CB_En_Con->setChecked(s.EnableInternet);
    CB_Update->setChecked(s.EnableUpdate);
    CB_Soft_Set_Jump_Table->setChecked(s.EnableJumpFieldTables);
    CB_DoubleClick_Auto_Size->setChecked(s.DoubleClickAutoSize);
    E_Expiring_Days->setValue(s.ExpiringDays);
    CB_Ask_Reason->setChecked(s.AskReason);
    E_History_Author->setText(s.HistoryAuthor);
    Update_CheckBox();
    LL_Check_Update->setVisible(false);
    PC_Options->setCurrentWidget(TS_Language);
}

void TFSoftOptions::Create_Lang_List()
{
    SL_Languages = languageFiles(languageDirs(m_ctx.ws));
    Show_Page = 1;
    Update_Lang_Page(1);
}

// At least one page, so that an empty folder reads "1 / 1" with no Next button.
int TFSoftOptions::pageCount() const
{
    // Rounds up: 6 languages give 1 page, 7 give 2. The divisor has to equal SlotCount, by which
    // Update_Lang_Page and slotLanguage count; otherwise some languages could not be reached.
    return std::max<int>(1, (SL_Languages.size() + 5) / 6);
}

QString TFSoftOptions::pageText(int page) const
{
    const TextTable &t = m_ctx.texts;
    return t.text(305) + QString::number(page) + t.text(306) + QString::number(pageCount());
}

// Expects a page from 1 to pageCount(). The caller keeps Show_Page in step, since a later click is
// resolved with Show_Page and not with this argument.
void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    const int pages = pageCount();
    L_Sel_Lang->setText(m_ctx.texts.text(304) + Language_In_Use);
    L_Page_Lang->setText(pageText(Num_Page));
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != pages);
    // The number of languages on this page: with 8 languages and 6 slots, page 2 has min(6, 8 - 6)
    // = 2. An empty list gives 0, and the first slot is shown all the same.
    const int n = std::min<int>(SlotCount, SL_Languages.size() - (Num_Page - 1) * SlotCount);
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const bool shown = slot == 1 || slot <= n;
        I_L[slot - 1]->setVisible(shown);
        L_L[slot - 1]->setVisible(shown);
    }
    // Runs after the visibility loop because showSlot hides the picture label again when no
    // picture was found. In the opposite order an empty label would stay visible.
    for (int slot = 1; slot <= std::max(n, 1); ++slot)
        showSlot(slot, slotLanguage(Num_Page, slot));
}

// The language shown in a slot; the first slot of an empty list stands
// for the built-in English texts.
QString TFSoftOptions::slotLanguage(int page, int slot) const
{
    // Pages and slots count from 1, the list from 0. With 6 slots, page 2 and slot 1 give entry 6,
    // the seventh language.
    const int entry = (page - 1) * SlotCount + (slot - 1);
    if (entry >= 0 && entry < SL_Languages.size())
        return languageName(SL_Languages.at(entry));
    return QStringLiteral("English");
}

void TFSoftOptions::showSlot(int slot, const QString &language)
{
    QLabel *picture = I_L[slot - 1];
    L_L[slot - 1]->setText(language);
    const QPixmap flag = languagePicture(languageDirs(m_ctx.ws), language);
    picture->setPixmap(flag);
    picture->setVisible(!flag.isNull());
}

void TFSoftOptions::Btn_NextClick(bool next)
{
    // At either end the page number stays as it is and the same page is drawn again.
    if (next && pageCount() >= Show_Page + 1)
        ++Show_Page;
    else if (!next && Show_Page >= 2)
        --Show_Page;
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot)
{
    const TextTable &t = m_ctx.texts;
    // Resolved before the question is asked, so the name in the question is the one that gets
    // loaded. Answering No leaves the texts and Language_In_Use untouched.
    const QString chosen = slotLanguage(Show_Page, slot);
    const QString question = t.text(316) + Language_In_Use + t.text(317) + chosen + t.text(318);
    if (!Messages::askYesNo(this, question))
        return;
    Language_In_Use = chosen;
    // LanguageName itself changes only on OK.
    QString loading = chosen;
    // Load_Language is given a copy, so Language_In_Use keeps the chosen name whatever happens to
    // the argument. The reference t names this same table, so the label texts set below are read
    // from it after the loading.
    Load_Language(m_ctx.texts, languageDirs(m_ctx.ws), loading);
    setActiveTexts(m_ctx.texts);
    if (m_changeLanguage)
        m_changeLanguage();
    else
        Set_Lang();
    // Repeated here because Set_Lang has just put its shortened texts into these two labels.
    L_Sel_Lang->setText(t.text(304) + Language_In_Use);
    L_Page_Lang->setText(pageText(Show_Page));
}

bool TFSoftOptions::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts to the release of the left button only. Returning true ends the handling of that
    // event, while other buttons and events take the normal way through QDialog.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < SlotCount; ++i) {
            if (watched == I_L[i] || watched == L_L[i]) {
                LangClick(i + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSoftOptions::Update_CheckBox()
{
    // The order matters: the second line reads the enabled state set by the first. Switching
    // CB_En_Con off disables CB_Update but keeps its tick, so the tick is still there when
    // CB_En_Con is switched on again, and OK stores it either way.
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    // The previous answer must not stand while the new one is awaited.
    LL_Check_Update->clear();
    LL_Check_Update->setVisible(false);
    bool newer = false;
    {
        // The inner block ends the life of busy before the answer is shown. m_querying is handed
        // over for that time, and closeEvent checks it to refuse closing while Check_Version is
        // still running.
        const BusyWindow busy(this, &m_querying);
        newer = Check_Version(m_server);
    }
    LL_Check_Update->setText(m_ctx.texts.text(newer ? 314 : 315));
    // Comes after the query because the address is made from m_server, which was passed to
    // Check_Version. The empty link in the other case is what makes a click on the label do
    // nothing.
    LL_Check_Update->setLink(newer ? downloadPageUrl(m_server) : QString());
    // Without an update the label is plain text, not a link.
    LL_Check_Update->setLinkLook(newer);
    LL_Check_Update->setVisible(true);
}

void TFSoftOptions::closeEvent(QCloseEvent *event)
{
    // The close box stays live on a disabled window.
    if (m_querying) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFSoftOptions::Btn_OKClick()
{
    AppSettings &s = m_ctx.ws.Settings;
    s.LanguageName = Language_In_Use;
    s.EnableInternet = CB_En_Con->isChecked();
    s.EnableUpdate = CB_Update->isChecked();
    // Called after the internet and update settings are stored, so the callback can read the new
    // values. The fields below are still the old ones at this point.
    if (m_armVersionTimer)
        m_armVersionTimer();
    s.EnableJumpFieldTables = CB_Soft_Set_Jump_Table->isChecked();
    s.DoubleClickAutoSize = CB_DoubleClick_Auto_Size->isChecked();
    s.ExpiringDays = E_Expiring_Days->value();
    s.AskReason = CB_Ask_Reason->isChecked();
    // Spaces around the name are dropped, so an entry of blanks alone is stored as empty.
    // setChangeAuthor below receives this trimmed form, not the raw text of the control.
    s.HistoryAuthor = E_History_Author->text().trimmed();
    setReasonAsked(s.AskReason);
    setChangeAuthor(s.HistoryAuthor);
    accept();
}
