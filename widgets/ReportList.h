#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// A read-only list of rows, one line each, for reports (findings, differences):
// whole rows selected, the first columns as wide as given, the last one the rest.
class QTreeWidget;
QTreeWidget *createReportList(QWidget *parent, const QString &objectName, const QRect &geometry,
                              const QStringList &headers, const QList<int> &widths);
// A cell of such a list, which its column may cut: the text, whole in the tooltip, with
// the files' own name for it below when the window names it otherwise.
class QTreeWidgetItem;
void setReportCell(QTreeWidgetItem *item, int column, const QString &text, const QString &filesName = {});

// Widens the list's column to its widest cell, never narrows it.
void widenColumnToCells(QTreeWidget *list, int column);
