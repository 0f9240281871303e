#include "ui/Widgets.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The hint as the mouse resting over the widget asks for it.
void showHint(QWidget &w, const QString &tip)
{
    w.setToolTip(tip);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("the window was not shown");
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), w.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&w, &help);
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void toolTipsShowMarkupLiterally_data();
    void toolTipsShowMarkupLiterally();
    void hintsWrapOnlyPastTheirWidth_data();
    void hintsWrapOnlyPastTheirWidth();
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
    showHint(w, tip);
    QTRY_VERIFY(QToolTip::isVisible());
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText(), tip);
    QCOMPARE(w.toolTip(), tip);
    QToolTip::hideText();
    qApp->removeEventFilter(&filter);
}

void TestWidgets::hintsWrapOnlyPastTheirWidth_data()
{
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("lines");
    QTest::newRow("short") << "Insert the Device Name (hostname)" << 1;
    QTest::newRow("one long line") << "Select the bit to set in the Internal Data Array (Valid only for Digital (Bit))" << 1;
    QTest::newRow("own line break") << "first line\nsecond line" << 2;
    QTest::newRow("past the width") << QString(12, u'x') + QStringLiteral(" words").repeated(30) << 0;
}

// A hint is one line up to the hint width and wraps only beyond it.
void TestWidgets::hintsWrapOnlyPastTheirWidth()
{
    QFETCH(QString, tip);
    QFETCH(int, lines);
    LiteralToolTips filter;
    qApp->installEventFilter(&filter);
    QWidget w;
    showHint(w, tip);
    QTRY_VERIFY(QToolTip::isVisible());
    QLabel *label = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            label = qobject_cast<QLabel *>(top);
    QVERIFY(label);
    const QFontMetrics metrics(QToolTip::font());
    const int textHeight = label->contentsRect().height();
    if (lines > 0) {
        QVERIFY2(textHeight < (lines + 1) * metrics.lineSpacing(), qPrintable(QString::number(textHeight)));
        QVERIFY(label->width() > qMin(metrics.horizontalAdvance(tip.section(u'\n', 0, 0)), kHintWidth) - 1);
    } else {
        QVERIFY(textHeight >= 2 * metrics.lineSpacing());
        QVERIFY2(label->contentsRect().width() <= kHintWidth + 12, qPrintable(QString::number(label->width())));
    }
    QToolTip::hideText();
    qApp->removeEventFilter(&filter);
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
