#include "widgets/ReportList.h"

#include "widgets/ToolTips.h"

#include <QHeaderView>
#include <QTreeWidget>

QTreeWidget *createReportList(QWidget *parent, const QString &objectName, const QRect &geometry,
                              const QStringList &headers, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setGeometry(geometry);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < widths.size(); ++c)
        list->setColumnWidth(c, widths[c]);
    return list;
}

void setReportCell(QTreeWidgetItem *item, int column, const QString &text, const QString &filesName)
{
    item->setText(column, text);
    const bool named = !filesName.isEmpty() && filesName != text;
    item->setToolTip(column, literalToolTip(named ? text + u'\n' + filesName : text));
}

void widenColumnToCells(QTreeWidget *list, int column)
{
    int widest = list->columnWidth(column);
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        widest = qMax(widest, list->sizeHintForIndex(list->model()->index(row, column)).width());
    list->setColumnWidth(column, widest);
}
