#pragma once

#include "base/Result.h"
#include "widgets/UiContext.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class BadgeCount;
class VersionTimer;

class LinkLabel;
class QAbstractButton;
class QLabel;
class QTimer;
class TFAbout;
class TFBoot;
class TFDiagnostics;
class TFInventory;
struct Diagnostic;
struct DiagnosticCount;
class TFIEC61850_Variables;
class TFNew_Project;
class TFOpenConf;
class TFParGen;
class TFSoftOptions;
class TFTLS_Server_Known_Cert;

// The wizard's main window: runs the window steps of start-up, creates every
// other window once, opens them from its buttons and writes the settings on close.
class TFKestroneFirmWare : public QWidget
{
    Q_OBJECT
public:
    TFKestroneFirmWare(UiContext &ctx, const QString &appDir, QWidget *parent = nullptr);
    ~TFKestroneFirmWare() override;

    void Set_Lang();
    // After a language switch: every window takes the new texts.
    void Change_Language();
    void Create_New_Project();
    void Open_Project();
    void Update_Device();

    // Armed exactly when internet access and the update check are both allowed.
    void armVersionCheck();
    QTimer *Timer_Update() const { return m_timerUpdate; }
    LinkLabel *LL_Update() const { return m_llUpdate; }
    VersionTimer *versionTimer() const { return m_versionTimer; }

    // Each dialog is built when it is first wanted, in the language then in use;
    // ensureWindows() builds every one still missing.
    void ensureWindows();
    TFNew_Project *newProjectDialog();
    TFOpenConf *openConfDialog();
    TFAbout *aboutDialog();
    TFSoftOptions *softOptionsDialog();
    TFParGen *parGenDialog();
    TFTLS_Server_Known_Cert *knownCertDialog();
    TFIEC61850_Variables *variablesDialog();
    TFBoot *bootDialog();
    TFDiagnostics *diagnosticsDialog();
    TFInventory *inventoryDialog();
    // The time the certificate checks judge by; tests set it.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Counts the findings of the open configuration again for the badge.
    void refreshBadge();
    void showBadge(const Result<QList<Diagnostic>> &found);
    void showBadge(const Result<DiagnosticCount> &found);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QString &appDir);
    void createControls();
    void showConfigurationLines();
    void startCount();
    void countDone(const Result<DiagnosticCount> &found);
    void Btn_Click(QAbstractButton *button);
    void FormClose();
    void saveSettings();
    void L_NorvaneClick();
    void LL_UpdateLinkClick();
    void showDiagnostics();
    // Opens the editor of a finding on its cell or field; true when it saved.
    bool openFindingEditor(const Diagnostic &diagnostic);
    // Shows an editor, then counts again when it saved.
    int execEditor(QDialog *editor);

    UiContext &m_ctx;
    QTimer *m_timerUpdate = nullptr;
    LinkLabel *m_llUpdate = nullptr;
    VersionTimer *m_versionTimer = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_Name_Conf = nullptr;
    QLabel *L_Name_Conf_L2 = nullptr;
    QLabel *L_Begin = nullptr;
    QLabel *L_Step[5] = {};
    LinkLabel *L_Norvane = nullptr;
    QAbstractButton *Btn_Info = nullptr;
    QAbstractButton *Btn_Opz = nullptr;
    QAbstractButton *Btn_Close = nullptr;
    QAbstractButton *Btn_New = nullptr;
    QAbstractButton *Btn_Open = nullptr;
    QAbstractButton *Btn_Prm_Gen = nullptr;
    QAbstractButton *Btn_IEC61850_Access = nullptr;
    QAbstractButton *Btn_TLS_List_Certificates = nullptr;
    QAbstractButton *Btn_CreateBin = nullptr;
    QAbstractButton *Btn_Fleet = nullptr;
    QAbstractButton *Btn_Diagnostics = nullptr;
    QAbstractButton *Btn_History = nullptr;
    QAbstractButton *Btn_Inventory = nullptr;
    QLabel *L_Diagnostics = nullptr;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTimeUtc(); };
    BadgeCount *m_count = nullptr;
    bool m_making = true; // FormCreate is running

    TFNew_Project *FNew_Project = nullptr;
    TFOpenConf *FOpenConf = nullptr;
    TFAbout *FAbout = nullptr;
    TFSoftOptions *FSoftOptions = nullptr;
    TFParGen *FParGen = nullptr;
    TFTLS_Server_Known_Cert *FTLS_Server_Known_Cert = nullptr;
    TFIEC61850_Variables *FIEC61850_Variables = nullptr;
    TFBoot *FBoot = nullptr;
    TFDiagnostics *FDiagnostics = nullptr;
    TFInventory *FInventory = nullptr;
};
