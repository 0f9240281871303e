#pragma once

#include "widgets/UiContext.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class ReportListView;
class QPushButton;
class QTreeWidget;

// Two configurations side by side, as `diff` compares them: field by field,
// variables matched by Name, secrets only as changed; or their compiled images.
class TFCompare : public QDialog
{
    Q_OBJECT
public:
    explicit TFCompare(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();
    // Compares configuration first with second (folder names in PROJECTS).
    void compare(const QString &first, const QString &second);

private:
    void createControls();
    void refresh();
    void showHeaders();

    UiContext &m_ctx;
    QString m_first;
    QString m_second;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_Pair = nullptr;
    QCheckBox *CB_Images = nullptr;
    QTreeWidget *LV_Differences = nullptr;
    QLabel *L_Count = nullptr;
    QLineEdit *E_Filter = nullptr;
    ReportListView *m_view = nullptr;
    QPushButton *Btn_Close = nullptr;
};
