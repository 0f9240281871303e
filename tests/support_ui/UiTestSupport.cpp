#include "UiTestSupport.h"

#include "ui/UCompare.h"
#include "ui/UFleetUpdate.h"

#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QTreeWidgetItem>

void onNextModal(std::function<void(QWidget *)> act, QWidget **seen)
{
    QTimer::singleShot(0, [act, seen] {
        QWidget *w = QApplication::activeModalWidget();
        if (seen)
            *seen = w;
        act(w);
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
}

void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qFatal("%s does not become active", qPrintable(window->objectName()));
}

QStringList toolTipLines(const QTreeWidgetItem *item, int column)
{
    QString plain = QTextDocumentFragment::fromHtml(item->toolTip(column)).toPlainText();
    plain.replace(QChar::LineSeparator, u'\n');
    return plain.split(u'\n');
}

QString filesNameOf(const QTreeWidgetItem *item, int column)
{
    // Wrapped lines keep their spaces: joined, they give the texts back.
    const QString whole = toolTipLines(item, column).join(QString());
    const QString text = item->text(column);
    return whole.startsWith(text) && whole.size() > text.size() ? whole.mid(text.size()) : text;
}

QWidget *fleetWindowWithRow(MainFixture &f)
{
    auto *fleet = new TFFleetUpdate(f.ctx, f.window.get());
    fleet->setRows({{0, QStringLiteral("Plant"), QStringLiteral("127.0.0.1"), 0, true}});
    return fleet;
}

QWidget *plantOtherComparison(MainFixture &f)
{
    auto *compare = new TFCompare(f.ctx, f.window.get());
    compare->compare(QStringLiteral("Plant"), QStringLiteral("Other"));
    return compare;
}
