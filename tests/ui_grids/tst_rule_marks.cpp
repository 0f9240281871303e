/*
 * Checks that a value breaking a rule is framed in red while it is typed, stays marked once taken,
 * and keeps the window open at OK with that rule's message. The tests open the real windows on a
 * PlantWorld, drive them by key and mouse, and judge a mark by the pixels painted, not by a flag.
 * A MessageLog records the messages, so its count tells whether one was shown. Typed keys are sent
 * to the window and land wherever the focus is, so the window has to be active first.
 */
#include "UiTestSupport.h"

#include "tableeditor/EditorGrid.h"
#include "widgets/Messages.h"
#include "ui/UIEC61850_Variables.h"
#include "ui/UParGen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// kTemp[i] goes to column i + 1: "4" is column 4, "10" column 6 and "1,5" column 9, the three
// columns the data rows spoil.
const QStringList kTemp{"Y", "Temp", "Float", "4", "N", "10", "", "None", "1,5", "N", "Y", "boiler"};

// The mark's red at x, halfway down rect, on what the widget shows.
bool redAt(QWidget *widget, int x, const QRect &rect)
{
    const QColor c = widget->grab().toImage().pixelColor(x, rect.center().y());
    // The limits allow for shades of red: (200, 0, 0) passes, while white fails on its green and
    // blue.
    return c.red() > 160 && c.green() < 80 && c.blue() < 80;
}

bool cellMarked(EditorGrid &grid, int col, int row)
{
    // The grid counts rows and columns from 1 and the model from 0, so column 4 of row 2 is model
    // index (1, 3).
    QTableWidget *table = grid.table();
    const QRect cell = table->visualRect(table->model()->index(row - 1, col - 1));
    return redAt(table->viewport(), cell.left() + 1, cell);
}

bool controlMarked(QWidget *control)
{
    // The mark is looked for just outside the control, so the parent has to be grabbed; a picture
    // of the control alone would not hold that pixel.
    return redAt(control->parentWidget(), control->geometry().left() - 1, control->geometry());
}

void typeInto(QWidget &window, const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(window.windowHandle(), c.toLatin1());
    // Tab takes the focus away, so the checks that follow see the value after the field was left.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
}

void clickCell(EditorGrid &grid, int col, int row)
{
    QTableWidget *table = grid.table();
    const QRect cell = table->visualRect(table->model()->index(row - 1, col - 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

void showActiveWindow(QWidget &window)
{
    // A window that stays inactive gives only a warning here; the focus checks of the test then
    // fail.
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the window did not become active");
}

} // namespace

class TstRuleMarks : public QObject
{
    Q_OBJECT

private slots:
    void variableCellMarkedWhileTypingAndFocusedOnOk_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good");
        QTest::addColumn<int>("message");
        QTest::newRow("length") << 4 << "9"
                                << "2" << 941;
        QTest::newRow("position") << 6 << "99999"
                                  << "3" << 930;
        QTest::newRow("factor") << 9 << "x"
                                << "2" << 940;
    }
    void variableCellMarkedWhileTypingAndFocusedOnOk()
    {
        QFETCH(int, col);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        QFETCH(int, message);
        PlantWorld w;
        MessageLog log;
        TFIEC61850_Variables dlg(w.ctx);
        showActiveWindow(dlg);
        EditorGrid &grid = *dlg.ACG;
        // Both rows start out the same, and row 1 is never touched, so it shows that only the
        // spoiled row is marked.
        for (int row : {1, 2})
            for (int c = 0; c < kTemp.size(); ++c)
                grid.setCells(c + 1, row, kTemp[c]);
        // Read before the cell is spoiled, to compare with at the end. The row comes first here,
        // while setCells takes the column first.
        const QString columnHint = grid.onGetHint(2, col);
        const QString shown = w.texts.text(message);

        clickCell(grid, col, 2);
        // Framed as it is typed, before the cell takes it.
        for (QChar c : bad)
            QTest::keyClick(dlg.windowHandle(), c.toLatin1());
        // Depending on the column, the editor is a line edit or a combo box, whose inner line edit
        // is then the one to look at. It is null for a list that cannot be typed into, which fails
        // the check below.
        auto *typing = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget()))
            typing = list->lineEdit();
        QVERIFY(typing);
        QVERIFY2(typing->toolTip().contains(shown), qPrintable(typing->toolTip()));
        QVERIFY(typing->styleSheet().contains("border"));
        QTest::keyClick(dlg.windowHandle(), Qt::Key_Tab);
        QTRY_VERIFY(cellMarked(grid, col, 2));
        QVERIFY(grid.onGetHint(2, col).contains(shown));
        QVERIFY(!cellMarked(grid, col, 1));
        // Up to here the fault shows only as a frame and a hint; the message waits for OK.
        QCOMPARE(log.shown.size(), 0);

        // Elsewhere, then OK: the message, then back to the cell the rule names.
        grid.setCurrent(2, 1);
        // The current cell was just moved off the bad one, so the checks below pass only if OK
        // itself goes back to it.
        QTest::mouseClick(dlg.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(log.shown.size(), 1);
        QVERIFY(log.shown.first().second.contains(shown));
        QVERIFY(dlg.isVisible());
        QCOMPARE(grid.currentRow(), 2);
        QCOMPARE(grid.realColumn(grid.currentColumn()), col);
        QVERIFY(grid.table()->hasFocus());
        QVERIFY(cellMarked(grid, col, 2));

        // No click is needed: the grid has the focus on the bad cell, so the keys go into that
        // cell.
        typeInto(dlg, good);
        QTRY_VERIFY(!cellMarked(grid, col, 2));
        QCOMPARE(grid.onGetHint(2, col), columnHint);
    }

    void variablesFromTheFileShowTheirMarks()
    {
        PlantWorld w;
        // Written before the window is made, so that the marks come from loading alone. Length 7
        // breaks its rule, Position 1 does not.
        w.dir.write(
            "PROJECTS/Plant/IEC61850_Variables.xml",
            "<IEC61850_Variables><row Enable=\"Y\" Name=\"A\" Type=\"Int\" Length=\"7\" Position=\"1\" "
            "Conversion=\"None\" MultiplicationFactor=\"None\"/></IEC61850_Variables>");
        TFIEC61850_Variables dlg(w.ctx);
        showActiveWindow(dlg);
        QTRY_VERIFY(cellMarked(*dlg.ACG, 4, 1));
        QVERIFY(!cellMarked(*dlg.ACG, 6, 1));
    }

    void formFieldMarkedWhileTypingAndFocusedOnOk()
    {
        PlantWorld w;
        MessageLog log;
        TFParGen form(w.ctx);
        showActiveWindow(form);
        auto *poll = form.findChild<QLineEdit *>("E_NTP_Poll_Time");
        auto *port = form.findChild<QLineEdit *>("E_IEC61850_Server_Port");
        // The port is to be the one broken rule, as OK is expected to give exactly one message.
        poll->setText("60");
        const QString portHint = port->toolTip();
        QVERIFY(!controlMarked(port));

        port->setFocus();
        // The typed digits replace the selected port; without this they would be added to it.
        port->selectAll();
        typeInto(form, "10000");
        QVERIFY(controlMarked(port));
        QCOMPARE(port->toolTip(), w.texts.text(437));
        QCOMPARE(log.shown.size(), 0);

        QTest::mouseClick(form.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{w.texts.text(437)});
        QVERIFY(form.isVisible());
        // The form was left by Tab and then by the click, so the focus can be on the port only
        // because OK put it there.
        QCOMPARE(QApplication::focusWidget(), port);

        port->selectAll();
        typeInto(form, "102");
        QVERIFY(!controlMarked(port));
        QCOMPARE(port->toolTip(), portHint);
    }
};

QTEST_MAIN(TstRuleMarks)
#include "tst_rule_marks.moc"
