#pragma once

#include "core/Configuration.h"
#include "history/History.h"
#include "widgets/UiContext.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The open configuration's changes, newest first, with the differences of the one selected and
// Restore, and what was sent to the devices. Reads the history again each time it is shown.
class TFHistory : public QDialog
{
    Q_OBJECT
public:
    explicit TFHistory(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();
    void refresh();
    const QList<HistoryCommit> &commits() const { return m_commits; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    QWidget *createChangesTab();
    void showCommit();
    void Btn_RestoreClick();

    UiContext &m_ctx;
    std::shared_ptr<HistoryRepository> m_repo;
    Configuration m_conf; // as read when shown: a restore refuses files changed since
    QList<HistoryCommit> m_commits;
    QString m_problem;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_Problem = nullptr;
    QTabWidget *TC_History = nullptr;
    QTreeWidget *LV_Commits = nullptr;
    QPlainTextEdit *M_Change = nullptr;
    QLabel *L_Reason = nullptr;
    QLineEdit *E_Reason = nullptr;
    QPushButton *Btn_Restore = nullptr;
    QTreeWidget *LV_Deployments = nullptr;
    QPushButton *Btn_Close = nullptr;
};
