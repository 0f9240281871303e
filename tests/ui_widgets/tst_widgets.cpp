#include "ui/Widgets.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void toolTipsShowMarkupLiterally_data();
    void toolTipsShowMarkupLiterally();
};

void TestWidgets::toolTipsShowMarkupLiterally_data()
{
    QTest::addColumn<QString>("tip");
    QTest::newRow("bold") << "<b>x</b>";
    QTest::newRow("image") << "<img src=\"file:///etc/passwd\">";
    QTest::newRow("entity and blanks") << "a &amp;  b < c";
    QTest::newRow("plain") << "Insert the Device Name (hostname)";
}

void TestWidgets::toolTipsShowMarkupLiterally()
{
    QFETCH(QString, tip);
    LiteralToolTips filter;
    qApp->installEventFilter(&filter);
    QWidget w;
    w.setToolTip(tip);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), w.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&w, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText(), tip);
    QCOMPARE(w.toolTip(), tip);
    QToolTip::hideText();
    qApp->removeEventFilter(&filter);
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
