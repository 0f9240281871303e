#pragma once

#include "widgets/UiContext.h"
#include "update/Update.h"

#include "fleet/FleetRun.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The fleet update window: a list of devices loaded from a fleet file or typed in,
// checked before any is touched, then updated one after another with a report.
class TFFleetUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit TFFleetUpdate(UiContext &ctx, QWidget *parent = nullptr);
    ~TFFleetUpdate() override;
    void Set_Lang();

    // Test seams: the echo client (not owned; null: the system's), the updater
    // (empty: the one in the tool's folder), its wait limit, the reachability
    // tests' clock (not owned; null: the system's) and the file choosers (an
    // empty path means the user cancelled).
    void setEchoClient(EchoClient *client) { m_echo.set(client); }
    void setUpdaterPath(const QString &path) { m_update.updaterPath = path; }
    void setWaitLimit(int ms) { m_update.waitLimitMs = ms; }
    void setClock(UpdateClock *clock) { m_update.clock = clock; }
    using Chooser = std::function<QString()>;
    void setOpenChooser(Chooser chooser) { m_chooseOpen = std::move(chooser); }
    void setSaveChooser(Chooser chooser) { m_chooseSave = std::move(chooser); }

    QList<FleetRow> rows() const;
    void setRows(const QList<FleetRow> &rows);
    const QList<DeviceReport> &reports() const { return m_reports; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void Btn_LoadClick();
    void Btn_AddClick();
    void Btn_RemoveClick();
    bool Btn_CheckClick();
    void Btn_StartClick();
    void Btn_CancelClick();
    void Btn_Save_ReportClick();
    void appendRow(const FleetRow &row);
    void markRow(int row, const QIcon &icon, const QString &status, const QString &result,
                 const QString &hint);
    void setRunning(bool running);
    // A click on a column's head sorts the rows by it, their marks with them.
    void sortRows(int column, Qt::SortOrder order);
    void filterRows();
    void forgetResults();

    UiContext &m_ctx;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QPushButton *Btn_Load = nullptr;
    QPushButton *Btn_Add = nullptr;
    QPushButton *Btn_Remove = nullptr;
    QCheckBox *CB_Strict = nullptr;
    QLineEdit *E_Filter = nullptr;
    QTableWidget *ASG_Fleet = nullptr;
    QProgressBar *PB_Fleet = nullptr;
    QLabel *L_Status = nullptr;
    QPushButton *Btn_Close = nullptr;
    QPushButton *Btn_Save_Report = nullptr;
    QPushButton *Btn_Check = nullptr;
    QPushButton *Btn_Start = nullptr;
    QPushButton *Btn_Cancel = nullptr;

    EchoClientChoice m_echo;
    UpdateEnvironment m_update; // the updater and its wait limit, as the seams set them
    Chooser m_chooseOpen;
    Chooser m_chooseSave;
    QList<DeviceReport> m_reports;
    bool m_running = false;
    bool m_cancelled = false;
};
