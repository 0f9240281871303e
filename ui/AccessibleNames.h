#pragma once

#include <QList>
#include <QString>

class QLineEdit;
class QTabWidget;
class TextTable;

// Names each byte field of an address after the address's caption ("IP Address, byte 2 of 4"):
// one label can be the buddy of one field only, and a screen reader would say the hint instead.
void nameAddressBytes(const TextTable &texts, const QString &caption, const QList<QLineEdit *> &bytes);

// A tab list is named after the tab shown, which is what a screen reader should say of it;
// call again when the tab or its text changes.
void nameShownTab(QTabWidget *tabs);
