#pragma once

#include <QObject>
#include <QTreeWidgetItem>

class QLineEdit;
class QTreeWidget;
class TextTable;

// A report list's row: sorts by the cell's SortRole value when it has one, else by its
// text with the numbers in it in number order ("row 10" after "row 2").
class ReportItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    static constexpr int SortRole = Qt::UserRole + 1;
    bool operator<(const QTreeWidgetItem &other) const override;
};

// True when some cell holds filter, in any case; an empty filter takes every row.
bool cellsHold(const QStringList &cells, const QString &filter);
// The filter box the report windows put beside their lists; its texts for the window's Set_Lang.
QLineEdit *createFilterBox(QWidget *parent, const QRect &geometry);
void setFilterBoxTexts(QLineEdit *box, const TextTable &texts);

// A click on a column's head sorts the list by it (once more: the other way), and what is
// typed into the filter box shows only the rows holding it. The window fills the list in
// its own order and then calls refilled(), which sorts and filters it again.
class ReportListView : public QObject
{
public:
    ReportListView(QTreeWidget *list, QLineEdit *filter);
    void refilled();

private:
    void sortByColumn(int column, Qt::SortOrder order);
    void filter();

    QTreeWidget *m_list;
    QLineEdit *m_filter;
};
