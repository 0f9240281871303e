#include "ui/AccessibleNames.h"

#include "text/Message.h"
#include "text/TextTable.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

void nameAddressBytes(const TextTable &texts, const QString &caption, const QList<QLineEdit *> &bytes)
{
    QString plain = caption;
    plain.remove(u'&');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i]->setAccessibleName(
            formatText(texts.text(3600), {plain, QString::number(i + 1), QString::number(bytes.size())}));
}

void nameShownTab(QTabWidget *tabs)
{
    const QString shown = tabs->tabText(tabs->currentIndex()).remove(u'&');
    tabs->setAccessibleName(shown);
    tabs->tabBar()->setAccessibleName(shown);
}
