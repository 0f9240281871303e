#pragma once

#include "lint/Inventory.h"
#include "widgets/UiContext.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Every configuration of the workspace in one table, earliest expiry first: sortable by any
// column, filtered by what the filter box holds. Open (or Enter, a double-click) opens the current row's
// configuration; Export… writes the rows as CSV.
class TFInventory : public QDialog
{
    Q_OBJECT
public:
    // Opens configuration name in the main window.
    using OpenConfiguration = std::function<void(const QString &name)>;
    using Clock = std::function<QDateTime()>;

    TFInventory(UiContext &ctx, OpenConfiguration open, Clock now, QWidget *parent = nullptr);
    void Set_Lang();
    // Reads every configuration again.
    void refresh();
    const Inventory &inventory() const { return m_inventory; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void showRows();
    void applyFilter();
    void openCurrent();
    void Btn_ExportClick();

    UiContext &m_ctx;
    OpenConfiguration m_open;
    Clock m_now;
    Inventory m_inventory;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_Filter = nullptr;
    QLineEdit *E_Filter = nullptr;
    QTreeWidget *LV_Inventory = nullptr;
    QLabel *L_Count = nullptr;
    QPushButton *Btn_Open = nullptr;
    QPushButton *Btn_Export = nullptr;
    QPushButton *Btn_Close = nullptr;
};
