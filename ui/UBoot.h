#pragma once

#include "widgets/UiContext.h"
#include "update/Update.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Splits a dotted address into its four trimmed octet texts; false unless there
// are exactly four parts, each a decimal integer from 0 to 255.
bool splitIpAddress(const QString &address, QStringList *octets);

// The update device dialog: address, option, read-back, then the update sequence.
class TFBoot : public QDialog
{
    Q_OBJECT
public:
    explicit TFBoot(UiContext &ctx, QWidget *parent = nullptr);
    ~TFBoot() override;
    void Set_Lang();

    int Form_Type = 1; // 1: update over Ethernet, the only form of this product
    int ping_res = 0; // state of the last reachability test

    // Test seams: the echo client (not owned; null means the system's), the
    // updater program (empty means the one in the tool's folder), its wait limit
    // and the reachability test's clock (not owned; null means the system's).
    void setEchoClient(EchoClient *client) { m_echo.set(client); }
    void setUpdaterPath(const QString &path) { m_update.updaterPath = path; }
    void setWaitLimit(int ms) { m_update.waitLimitMs = ms; }
    void setClock(UpdateClock *clock) { m_update.clock = clock; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void arrangePanels();
    bool KeyPress(QLineEdit *field, const QString &key);
    void Btn_UpdateClick();
    void showStatus(const QString &text);

    UiContext &m_ctx;
    QWidget *P_Title = nullptr;
    QWidget *P_IP_Address = nullptr;
    QWidget *P_Options = nullptr;
    QWidget *P_Status = nullptr;
    QWidget *P_Button = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP[4] = {};
    QLabel *L_Update_Option = nullptr;
    QComboBox *CB_Update_Options = nullptr;
    QCheckBox *CB_Update_Option_Read_Back = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Update = nullptr;
    QLabel *L_Status = nullptr; // the running step, then how the last update ended

    EchoClientChoice m_echo;
    UpdateEnvironment m_update; // the updater and its wait limit, as the seams set them
    bool m_busy = false;
};
