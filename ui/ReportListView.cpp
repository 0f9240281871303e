/*
 * Sorts and filters the rows of a report list. Header clicks reach sortByColumn through the sort
 * indicator's signal, and the tree then compares rows with ReportItem's operator<. Typing in the
 * box runs filter, which hides rows without removing them. The header itself holds the current
 * column and order, and refilled reads them back from there.
 */
#include "ui/ReportListView.h"

#include "base/TextRules.h"
#include "text/TextTable.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

bool ReportItem::operator<(const QTreeWidgetItem &other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant mine = data(column, SortRole);
    const QVariant theirs = other.data(column, SortRole);
    // Numbers count only when both cells have one; if either lacks it, the pair is compared by
    // text.
    if (mine.isValid() && theirs.isValid())
        return mine.toInt() < theirs.toInt();
    return compareAsRead(text(column), other.text(column)) < 0;
}

bool cellsHold(const QStringList &cells, const QString &filter)
{
    // Outer blanks are ignored, so " pump " finds "Pump 3" and a filter of blanks alone takes
    // every row.
    const QString wanted = filter.trimmed();
    if (wanted.isEmpty())
        return true;
    for (const QString &cell : cells)
        if (cell.contains(wanted, Qt::CaseInsensitive))
            return true;
    return false;
}

QLineEdit *createFilterBox(QWidget *parent, const QRect &geometry)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("E_Filter"));
    box->setGeometry(geometry);
    box->setClearButtonEnabled(true);
    return box;
}

void setFilterBoxTexts(QLineEdit *box, const TextTable &texts)
{
    box->setPlaceholderText(texts.text(3500));
    // Its only label is the placeholder, which a screen reader does not take for a name.
    box->setAccessibleName(texts.text(3500));
    box->setToolTip(texts.text(3501));
}

ReportListView::ReportListView(QTreeWidget *list, QLineEdit *filter)
    : QObject(list), m_list(list), m_filter(filter)
{
    QHeaderView *header = list->header();
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Unsorted until a head is clicked; the header turns the order round on the next click.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &ReportListView::sortByColumn);
    connect(filter, &QLineEdit::textChanged, this, &ReportListView::filter);
}

void ReportListView::sortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0)
        return;
    // Shown before sorting, because the tree reports its sort column only while the indicator is
    // visible, and operator< reads that column.
    m_list->header()->setSortIndicatorShown(true);
    m_list->sortItems(column, order);
}

void ReportListView::filter()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < m_list->columnCount(); ++c)
            cells << item->text(c);
        item->setHidden(!cellsHold(cells, m_filter->text()));
    }
}

void ReportListView::refilled()
{
    QHeaderView *header = m_list->header();
    // The indicator is shown only after a head was clicked; until then the window's own order
    // stays. New rows start out visible, so the filter has to run either way.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() >= 0)
        m_list->sortItems(header->sortIndicatorSection(), header->sortIndicatorOrder());
    filter();
}
