#include "ui/UKestroneFirmWare.h"

#include "ui/StartupProbe.h"
#include "ui/VersionTimer.h"

#include "compiler/Compiler.h"
#include "base/BuildConstants.h"
#include "core/Workspace.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "widgets/AccessibleRoles.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"
#include "ui/BadgeCount.h"
#include "ui/UAbout.h"
#include "ui/UBoot.h"
#include "ui/UDiagnostics.h"
#include "ui/UFleetUpdate.h"
#include "ui/UHistory.h"
#include "ui/UInventory.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UNew_Project.h"
#include "ui/UOpenConf.h"
#include "ui/UParGen.h"
#include "ui/USoftOptions.h"
#include "ui/UTLS_Server_Known_Cert.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/Links.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QShortcut>
#include <QTimer>

#include <utility>

namespace {
constexpr int kWidth = 694;
constexpr int kCreateBinTop = 288;
constexpr int kNameFrameRight = 80 + 348 - 4;
// The step labels end where the steps' buttons begin.
constexpr int kStepLabelWidth = 80 - 16 - 4;

QAbstractButton *stepButton(QWidget *parent, const char *name, QStyle::StandardPixmap picture, int x, int y)
{
    auto *b = new PictureButton(picture, parent);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(20, 20));
    b->setGeometry(x, y, 170, 36);
    return b;
}

QAbstractButton *cornerButton(QWidget *parent, const char *name, QStyle::StandardPixmap picture, int x)
{
    auto *b = new PictureButton(picture, parent);
    b->setObjectName(QLatin1String(name));
    b->setIconSize(QSize(32, 32));
    b->setGeometry(x, 8, 50, 50);
    return b;
}

QLabel *stepLabel(QWidget *parent, const QString &name, int y)
{
    QLabel *label = createLabel(parent, name, 16, y);
    styleDescLabel(label);
    return label;
}
} // namespace

TFKestroneFirmWare::TFKestroneFirmWare(UiContext &ctx, const QString &appDir, QWidget *parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFKestroneFirmWare"));
    setAccessibleRole(this, QAccessible::Window);
    FormCreate(appDir);
}

// Calls the accessors only for their side effect; a dialog that exists already is left alone. The
// fleet window is not included, as its own button creates it.
void TFKestroneFirmWare::ensureWindows()
{
    newProjectDialog();
    openConfDialog();
    aboutDialog();
    softOptionsDialog();
    parGenDialog();
    knownCertDialog();
    variablesDialog();
    bootDialog();
    diagnosticsDialog();
}

TFKestroneFirmWare::~TFKestroneFirmWare() = default;

// The start-up steps up to the other windows' creation, window steps included.
void TFKestroneFirmWare::FormCreate(const QString &appDir)
{
    Workspace &ws = m_ctx.ws;
    Init_Workspace(ws, appDir);
    ws.ProjectName.clear();
    ws.ReadBack = true;
    Load_Setting(ws);
    Load_Language(m_ctx.texts, languageDirs(ws), ws.Settings.LanguageName);
    setActiveTexts(m_ctx.texts);
    Resume_Configuration(ws);
    Set_Files(ws);
    // The badge's count takes as long as building and painting the window: both at once.
    m_count = new BadgeCount([this](const BadgeCount::Found &found) { countDone(found); }, this);
    startCount();
    createControls();
    armVersionCheck();
    setWindowTitle(Build::WindowTitle);
    setLabelText(L_SW_Code, Build::SoftwareCode);
    setLabelText(L_SW_Desc, Build::SoftwareDesc);
    Set_Lang();
    m_making = false;
    m_ctx.clipboard = RowClipboard();
}

void TFKestroneFirmWare::createControls()
{
    makeFixedWindow(this, kWidth, kCreateBinTop + 152);
    L_SW_Code = createLabel(this, QStringLiteral("L_SW_Code"), 16, 8);
    styleCodeLabel(L_SW_Code);
    L_SW_Desc = createLabel(this, QStringLiteral("L_SW_Desc"), 16, 42);
    styleDescLabel(L_SW_Desc);

    m_llUpdate = new LinkLabel(this);
    m_llUpdate->setObjectName(QStringLiteral("LL_Update"));
    m_llUpdate->move(208, 19);
    m_llUpdate->hide();
    connect(m_llUpdate, &LinkLabel::clicked, this, &TFKestroneFirmWare::LL_UpdateLinkClick);
    m_timerUpdate = new QTimer(this);
    m_timerUpdate->setObjectName(QStringLiteral("Timer_Update"));
    m_versionTimer = new VersionTimer(*m_timerUpdate, *m_llUpdate, m_ctx.ws.Settings, m_ctx.texts, this);

    Btn_Info = cornerButton(this, "Btn_Info", QStyle::SP_MessageBoxInformation, 516);
    Btn_Opz = cornerButton(this, "Btn_Opz", QStyle::SP_FileDialogDetailedView, 574);
    Btn_Close = cornerButton(this, "Btn_Close", QStyle::SP_DialogCloseButton, 632);

    auto *shape2 = new QFrame(this);
    shape2->setObjectName(QStringLiteral("Shape2"));
    shape2->setGeometry(80, 70, 348, 36);
    shape2->setFrameStyle(QFrame::Box | QFrame::Plain);
    setAccessibleRole(shape2, QAccessible::Separator);
    setTextColour(shape2, QColor(0xC0, 0xC0, 0xC0));
    L_Name_Conf = createLabel(this, QStringLiteral("L_Name_Conf"), 87, 75);
    L_Name_Conf_L2 = createLabel(this, QStringLiteral("L_Name_Conf_L2"), 87, 88);
    for (QLabel *l : {L_Name_Conf, L_Name_Conf_L2})
        setTextColour(l, quietTextColour());

    L_Begin = stepLabel(this, QStringLiteral("L_Begin"), 84);
    for (int i = 0; i < 5; ++i)
        L_Step[i] = stepLabel(this, QStringLiteral("L_Step_%1").arg(i + 1), 128 + 44 * i);

    Btn_New = stepButton(this, "Btn_New", QStyle::SP_FileIcon, 80, 112);
    Btn_Open = stepButton(this, "Btn_Open", QStyle::SP_DirOpenIcon, 258, 112);
    Btn_Prm_Gen = stepButton(this, "Btn_Prm_Gen", QStyle::SP_ComputerIcon, 80, 156);
    Btn_IEC61850_Access = stepButton(this, "Btn_IEC61850_Access", QStyle::SP_FileDialogListView, 80, 200);
    Btn_TLS_List_Certificates =
        stepButton(this, "Btn_TLS_List_Certificates", QStyle::SP_FileDialogInfoView, 80, 244);
    Btn_CreateBin = stepButton(this, "Btn_CreateBin", QStyle::SP_ArrowUp, 80, kCreateBinTop);
    for (QAbstractButton *b : {Btn_Info, Btn_Opz, Btn_Close, Btn_New, Btn_Open, Btn_Prm_Gen,
                               Btn_IEC61850_Access, Btn_TLS_List_Certificates, Btn_CreateBin})
        connect(b, &QAbstractButton::clicked, this, [this, b] { Btn_Click(b); });
    // The fleet window keeps its list between showings; built at its first use.
    Btn_Fleet = stepButton(this, "Btn_Fleet", QStyle::SP_DriveNetIcon, 258, kCreateBinTop);
    connect(Btn_Fleet, &QAbstractButton::clicked, this, [this] {
        auto *fleet = findChild<TFFleetUpdate *>();
        (fleet ? fleet : new TFFleetUpdate(m_ctx, this))->exec();
    });

    // Changes and deployments, read again at each showing.
    Btn_History = stepButton(this, "Btn_History", QStyle::SP_ArrowBack, 258, 156);
    connect(Btn_History, &QAbstractButton::clicked, this, [this] {
        auto *history = findChild<TFHistory *>();
        (history ? history : new TFHistory(m_ctx, this))->exec();
    });
    // Every configuration at once, for what expires soon across them all.
    Btn_Inventory = stepButton(this, "Btn_Inventory", QStyle::SP_FileDialogContentsView, 258, 200);
    connect(Btn_Inventory, &QAbstractButton::clicked, this, [this] { inventoryDialog()->exec(); });

    // Every finding at once, beside the steps; the badge counts them beside the compile step.
    Btn_Diagnostics = stepButton(this, "Btn_Diagnostics", QStyle::SP_MessageBoxWarning, 258, 244);
    connect(Btn_Diagnostics, &QAbstractButton::clicked, this, &TFKestroneFirmWare::showDiagnostics);
    auto *f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(f8, &QShortcut::activated, this, &TFKestroneFirmWare::showDiagnostics);
    // Above the maker's address, which sits level with the step's label.
    L_Diagnostics = createLabel(this, QStringLiteral("L_Diagnostics"), 436, kCreateBinTop);
    L_Diagnostics->hide();

    L_Norvane = new LinkLabel(this);
    L_Norvane->setObjectName(QStringLiteral("L_Norvane"));
    styleDescLabel(L_Norvane);
    L_Norvane->move(565, 304);
    setLabelText(L_Norvane, Build::MakerWebAddress);
    // Keep the whole address inside the fixed window.
    if (L_Norvane->geometry().right() > kWidth - 8)
        L_Norvane->move(kWidth - 8 - L_Norvane->width(), L_Norvane->y());
    connect(L_Norvane, &LinkLabel::clicked, this, &TFKestroneFirmWare::L_NorvaneClick);

    auto *shape1 = new QFrame(this);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(10, kCreateBinTop + 51, 674, 1);
    QPalette silver = shape1->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    shape1->setPalette(silver);
    shape1->setAutoFillBackground(true);
    setAccessibleRole(shape1, QAccessible::Separator);
}

namespace {

// Built on first use, not at start-up: together they cost as much as the main window.
template<typename Dialog, typename... Args>
Dialog *builtOnce(Dialog *&dialog, Args &&...args)
{
    // The pointer comes in by reference, so the new dialog is stored in the caller's member and
    // the next call returns it. The arguments count only for the call that builds it.
    if (!dialog)
        dialog = new Dialog(std::forward<Args>(args)...);
    return dialog;
}

} // namespace

TFNew_Project *TFKestroneFirmWare::newProjectDialog()
{
    return builtOnce(FNew_Project, m_ctx, this);
}

TFOpenConf *TFKestroneFirmWare::openConfDialog()
{
    return builtOnce(FOpenConf, m_ctx, this);
}

TFAbout *TFKestroneFirmWare::aboutDialog()
{
    return builtOnce(FAbout, this);
}

TFSoftOptions *TFKestroneFirmWare::softOptionsDialog()
{
    // Not done through builtOnce(), because the two callbacks have to be installed on the new
    // dialog, once. They let it switch the language and arm the version timer through this window.
    if (!FSoftOptions) {
        FSoftOptions = new TFSoftOptions(m_ctx, this);
        FSoftOptions->setChangeLanguage([this] { Change_Language(); });
        FSoftOptions->setArmVersionTimer([this] { armVersionCheck(); });
    }
    return FSoftOptions;
}

TFParGen *TFKestroneFirmWare::parGenDialog()
{
    if (!FParGen) {
        builtOnce(FParGen, m_ctx, this);
        FParGen->setClock([this] { return m_now(); });
    }
    return FParGen;
}

TFTLS_Server_Known_Cert *TFKestroneFirmWare::knownCertDialog()
{
    return builtOnce(FTLS_Server_Known_Cert, m_ctx, this);
}

TFIEC61850_Variables *TFKestroneFirmWare::variablesDialog()
{
    return builtOnce(FIEC61850_Variables, m_ctx, this);
}

TFBoot *TFKestroneFirmWare::bootDialog()
{
    return builtOnce(FBoot, m_ctx, this);
}

TFDiagnostics *TFKestroneFirmWare::diagnosticsDialog()
{
    // The clock goes in as a lambda that reads m_now at each call, so a later setClock() also
    // reaches a dialog already built.
    if (!FDiagnostics)
        FDiagnostics = new TFDiagnostics(
            m_ctx, [this](const Diagnostic &d) { return openFindingEditor(d); }, [this] { return m_now(); },
            this);
    return FDiagnostics;
}

TFInventory *TFKestroneFirmWare::inventoryDialog()
{
    if (!FInventory)
        FInventory = new TFInventory(
            m_ctx,
            [this](const QString &name) {
                Activate_Configuration(m_ctx.ws, name);
                showConfigurationLines();
            },
            [this] { return m_now(); }, this);
    return FInventory;
}

void TFKestroneFirmWare::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    // Every window's message boxes follow the language shown here.
    Messages::setButtonTexts({t.text(3590), t.text(3591), t.text(103), t.text(104)});
    setElidedLabelText(L_Begin, t.text(0), kStepLabelWidth);
    for (int i = 0; i < 5; ++i)
        setElidedLabelText(L_Step[i], t.text(1 + i), kStepLabelWidth);
    Btn_Info->setToolTip(t.text(12));
    Btn_Opz->setToolTip(t.text(13));
    Btn_Close->setToolTip(t.text(14));
    // Picture-only buttons: a screen reader says their hint as their name.
    for (QAbstractButton *b : {Btn_Info, Btn_Opz, Btn_Close})
        b->setAccessibleName(b->toolTip());
    const std::pair<QAbstractButton *, std::pair<int, int>> steps[] = {{Btn_New, {15, 22}},
                                                                       {Btn_Open, {16, 23}},
                                                                       {Btn_Prm_Gen, {20, 24}},
                                                                       {Btn_IEC61850_Access, {21, 25}},
                                                                       {Btn_TLS_List_Certificates, {27, 28}},
                                                                       {Btn_CreateBin, {17, 26}},
                                                                       {Btn_Fleet, {29, 30}},
                                                                       {Btn_Diagnostics, {31, 32}},
                                                                       {Btn_History, {3320, 3321}},
                                                                       {Btn_Inventory, {3241, 3254}}};
    for (const auto &[button, texts] : steps) {
        button->setText(t.text(texts.first));
        button->setToolTip(t.text(texts.second));
    }
    showConfigurationLines();
}

void TFKestroneFirmWare::showConfigurationLines()
{
    const TextTable &t = m_ctx.texts;
    const bool open = m_ctx.ws.isOpen();
    // Both lines, and a long name, stay inside their frame.
    setElidedLabelText(L_Name_Conf, t.text(open ? 11 : 9), kNameFrameRight - L_Name_Conf->x());
    setElidedLabelText(L_Name_Conf_L2, open ? m_ctx.ws.ProjectName : t.text(10),
                       kNameFrameRight - L_Name_Conf_L2->x());
    // Making the window started the count already.
    if (!m_making)
        startCount();
}

void TFKestroneFirmWare::refreshBadge()
{
    m_count->cancel();
    // What the count reads (settings, hooks of tests) stays as it is until it is done.
    m_count->wait();
    setProperty(StartupProbe::kPendingProperty, false);
    if (!m_ctx.ws.isOpen()) {
        L_Diagnostics->hide();
        return;
    }
    // Counted afresh, after a save say: only opening a configuration trusts the kept count.
    showBadge(countFindings(m_ctx.ws, m_ctx.texts, m_now(), m_ctx.ws.Settings.ExpiringDays,
                            CountMemoUse::KeepOnly));
}

// The count reads the configuration, compiles it and checks its certificates and key: the
// window goes on meanwhile, and the badge shows when it is done.
void TFKestroneFirmWare::startCount()
{
    if (!m_ctx.ws.isOpen()) {
        m_count->cancel();
        setProperty(StartupProbe::kPendingProperty, false);
        if (L_Diagnostics)
            L_Diagnostics->hide();
        return;
    }
    setProperty(StartupProbe::kPendingProperty, true);
    m_count->start(m_ctx.ws, m_ctx.texts, m_now(), m_ctx.ws.Settings.ExpiringDays);
}

void TFKestroneFirmWare::countDone(const Result<DiagnosticCount> &found)
{
    showBadge(found);
    setProperty(StartupProbe::kPendingProperty, false);
}

void TFKestroneFirmWare::showBadge(const Result<QList<Diagnostic>> &found)
{
    showBadge(found.ok ? Result<DiagnosticCount>::success(countDiagnostics(found.value))
                       : Result<DiagnosticCount>::failure(found.error));
}

void TFKestroneFirmWare::showBadge(const Result<DiagnosticCount> &found)
{
    const DiagnosticCount count = found.value;
    const QColor colour = !found.ok || count.serious > 0 ? QColor(0xC0, 0x00, 0x00)
                          : count.warnings > 0           ? QColor(0xA0, 0x5A, 0x00)
                                                         : quietTextColour();
    setTextColour(L_Diagnostics, colour);
    setElidedLabelText(L_Diagnostics, found.ok ? diagnosticCountText(m_ctx.texts, count) : found.error,
                       kWidth - 8 - L_Diagnostics->x());
    L_Diagnostics->show();
}

void TFKestroneFirmWare::showDiagnostics()
{
    if (!m_ctx.ws.isOpen()) {
        Messages::showError(this, m_ctx.texts.text(18));
        return;
    }
    diagnosticsDialog()->exec();
    // The window's last list is what the files hold now: it reads them again after every save.
    showBadge(FDiagnostics->lastResult());
}

bool TFKestroneFirmWare::openFindingEditor(const Diagnostic &d)
{
    const QString file = d.finding.file;
    const Workspace &ws = m_ctx.ws;
    // The finding is matched by bare file name, so the workspace path is reduced to its last part
    // first.
    if (file == QFileInfo(ws.ParGenFile).fileName()) {
        // The target is set before exec(), which does not return until the editor closes. The
        // accessor also makes sure FParGen is built before the next line uses it; the two branches
        // below work the same way.
        parGenDialog()->showFieldAtNextShow(d.field);
        return FParGen->exec() == QDialog::Accepted;
    }
    if (file == QFileInfo(ws.IEC61850VariablesFile).fileName()) {
        variablesDialog()->showCellAtNextShow(d.row, d.field);
        return FIEC61850_Variables->exec() == QDialog::Accepted;
    }
    if (file == QFileInfo(ws.TLSKnownCertFile).fileName()) {
        knownCertDialog()->showCellAtNextShow(d.row, d.field);
        return FTLS_Server_Known_Cert->exec() == QDialog::Accepted;
    }
    // The image's size and the configuration's name have no editor.
    return false;
}

int TFKestroneFirmWare::execEditor(QDialog *editor)
{
    const int result = editor->exec();
    // A cancelled editor skips the count, which would compile the configuration for nothing.
    if (result == QDialog::Accepted)
        refreshBadge();
    return result;
}

void TFKestroneFirmWare::Change_Language()
{
    Set_Lang();
    if (FNew_Project)
        FNew_Project->Set_Lang();
    if (FOpenConf)
        FOpenConf->Set_Lang();
    if (FSoftOptions)
        FSoftOptions->Set_Lang();
    if (FBoot)
        FBoot->Set_Lang();
    if (FParGen)
        FParGen->Set_Lang();
    if (FTLS_Server_Known_Cert)
        FTLS_Server_Known_Cert->Set_Lang();
    if (FIEC61850_Variables)
        FIEC61850_Variables->Set_Lang();
    if (FDiagnostics)
        FDiagnostics->Set_Lang();
    if (FInventory)
        FInventory->Set_Lang();
}

void TFKestroneFirmWare::armVersionCheck()
{
    m_versionTimer->arm();
}

void TFKestroneFirmWare::Btn_Click(QAbstractButton *button)
{
    if (button == Btn_New)
        return Create_New_Project();
    if (button == Btn_Open)
        return Open_Project();
    if (button == Btn_Close) {
        close();
        return;
    }
    if (button == Btn_Info) {
        aboutDialog()->exec();
        return;
    }
    if (button == Btn_Opz) {
        if (softOptionsDialog()->exec() == QDialog::Accepted) {
            saveSettings();
            armVersionCheck();
        }
        return;
    }
    if (!m_ctx.ws.isOpen()) {
        Messages::showError(this, m_ctx.texts.text(18));
        return;
    }
    if (button == Btn_Prm_Gen)
        execEditor(parGenDialog());
    else if (button == Btn_TLS_List_Certificates)
        execEditor(knownCertDialog());
    else if (button == Btn_IEC61850_Access)
        execEditor(variablesDialog());
    else if (button == Btn_CreateBin)
        Update_Device();
}

void TFKestroneFirmWare::Create_New_Project()
{
    if (newProjectDialog()->exec() != QDialog::Accepted)
        return;
    rememberRecent(m_ctx.ws.Settings, m_ctx.ws.ProjectName);
    showConfigurationLines();
}

void TFKestroneFirmWare::Open_Project()
{
    if (openConfDialog()->exec() != QDialog::Accepted)
        return;
    Activate_Configuration(m_ctx.ws, FOpenConf->Name_Conf);
    rememberRecent(m_ctx.ws.Settings, FOpenConf->Name_Conf);
    showConfigurationLines();
}

void TFKestroneFirmWare::Update_Device()
{
    // Nobody compiles blind: serious findings ask first, and No is the default.
    const Result<QList<Diagnostic>> found =
        configurationDiagnostics(m_ctx.ws, m_ctx.texts, m_now(), m_ctx.ws.Settings.ExpiringDays);
    if (found.ok && countDiagnostics(found.value).serious > 0
        && !Messages::askYesNo(this, m_ctx.texts.text(37)))
        return;
    CompiledImages images;
    const FileResult result = compileAndWriteImages(m_ctx.ws, images);
    if (!result.ok) {
        Messages::showError(this, result.error);
        return;
    }
    bootDialog()->Form_Type = 1;
    FBoot->exec();
}

void TFKestroneFirmWare::closeEvent(QCloseEvent *event)
{
    // Btn_Close calls close() and so ends up here too; the settings are written on either way out.
    FormClose();
    QWidget::closeEvent(event);
}

void TFKestroneFirmWare::FormClose()
{
    saveSettings();
}

void TFKestroneFirmWare::saveSettings()
{
    // Settings that could not be written are said, as any write that failed.
    if (const FileResult saved = Save_Setting(m_ctx.ws); !saved.ok)
        Messages::showError(this, saved.error);
}

void TFKestroneFirmWare::L_NorvaneClick()
{
    openWebAddress(makerHomePage());
}

void TFKestroneFirmWare::LL_UpdateLinkClick()
{
    // A click while no link is set does nothing.
    if (!m_llUpdate->link().isEmpty())
        openWebAddress(m_llUpdate->link());
}
