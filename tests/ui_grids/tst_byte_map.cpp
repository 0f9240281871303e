/*
 * Drives the variables editor with keys and clicks and checks the byte map beside its grid: the
 * colours painted, the hover texts, the legend, the find box and the text for screen readers. Each
 * test hands rows to a Fixture, which saves them as the variable list before it opens the editor
 * on them. Painting is judged by grabbing the pane into an image and reading single pixels, so the
 * current row is moved away where its outline could cover them. Grid rows count from 1, while
 * bytes, bits and style indexes count from 0.
 */
#include "UiTestSupport.h"

#include "core/VariableList.h"
#include "core/Workspace.h"
#include "lint/DataArrayMap.h"
#include "text/TextTable.h"
#include "tableeditor/ByteMapPane.h"
#include "tableeditor/EditorGrid.h"
#include "widgets/Contrast.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"
#include "ui/UIEC61850_Variables.h"
#include "widgets/ToolTips.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolTip>
#include <QtTest>

class TestByteMap : public QObject
{
    Q_OBJECT

private slots:
    void cellsShowTheRows_data();
    void cellsShowTheRows();
    void followsTypingUnsaved();
    void hoverNamesClickSelects();
    void spareCellsAnswerNothing();
    void hides();
    void stylesStayApartAndBitsAreWideEnough();
    void usedBytesStandOutByMoreThanColour();
    void legendNamesTheRowsAndClickSelects();
    void assistiveTextNamesEachRowsBytes();
    void findBoxFindsAByteOrARow_data();
    void findBoxFindsAByteOrARow();
    void showsWhatIsTypedBeforeTheCellTakesIt();
};

namespace {

using Row = TIEC61850_Var_Row;

// Puts the arguments in the order of the row's fields, which is also the grid's column order:
// position is the sixth field, and tests reach it as column 6. Length and position stay text, as
// in the grid, and an empty startBit suits types that take whole bytes.
Row variable(const QString &name, const QString &type, const QString &length, const QString &position,
             const QString &startBit = QString(), const QString &enable = "Y")
{
    return {enable, name, type, length, "N", position, startBit, "None", "None", "N", "N", ""};
}

struct Fixture : PlantWorld
{
    // A pointer, because the editor can be made only after the constructor has written the list.
    std::unique_ptr<TFIEC61850_Variables> editor;

    explicit Fixture(const QList<Row> &rows)
    {
        // Answers each message with true at once, so no message box can stop a test that nobody is
        // watching. The responder outlives the fixture unless it is taken back, which the
        // destructor does.
        Messages::setResponder([](Messages::Kind, const QString &) { return true; });
        if (!saveVariableList(ws.IEC61850VariablesFile, rows).ok)
            qFatal("cannot write the list");
        editor = std::make_unique<TFIEC61850_Variables>(ctx);
        showActive(editor.get());
    }
    ~Fixture() { Messages::setResponder(nullptr); }

    ByteMapPane &pane() const { return *editor->P_ByteMap; }
    // The colour drawn in the middle of a bit's part of the byte's cell; of the cell without a bit.
    QColor at(int byte, int bit = -1) const
    {
        // Pending layout and repaint events have to run first, or the grab could show the map as
        // it was before the last change.
        QCoreApplication::processEvents();
        const QImage image = pane().grab().toImage();
        return image.pixelColor(bit < 0 ? pane().cellRect(byte).center()
                                        : pane().bitRect(byte, bit).center());
    }
};

// The index counts from 0, so grid row 1 has colour(0) and row 2 has colour(1).
QColor colour(int index)
{
    return mapRowStyle(index).colour;
}

} // namespace

void TestByteMap::cellsShowTheRows_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<int>("byte");
    // Which bit of the byte to look at, or -1 for the middle of the whole cell; it goes to at() as
    // it is.
    QTest::addColumn<int>("eighth");
    QTest::addColumn<QColor>("expected");

    // Row a takes bytes 0 to 3 and row b bytes 10 and 11, so 3 and 11 are their last bytes and 4
    // is the first free one.
    const QList<Row> two{variable("a", "Int", "4", "0"), variable("b", "Int", "2", "10")};
    QTest::newRow("first variable's colour") << two << 3 << -1 << colour(0);
    QTest::newRow("second variable's colour") << two << 11 << -1 << colour(1);
    QTest::newRow("free byte") << two << 4 << -1 << QColor(dataArrayFreeColour());
    QTest::newRow("last byte of the array")
        << QList<Row>{variable("z", "Int", "1", "1437")} << 1437 << -1 << colour(0);
    // Row a takes bytes 0 to 3 and row b 2 to 5: bytes 2 and 3 are shared, while 4 and 5 belong to
    // b alone.
    const QList<Row> shared{variable("a", "Int", "4", "0"), variable("b", "Int", "4", "2")};
    QTest::newRow("shared byte is red") << shared << 2 << -1 << QColor(dataArrayOverlapColour());
    QTest::newRow("the rest of the later row keeps its colour") << shared << 5 << -1 << colour(1);
    const QList<Row> bits{variable("x", "Digital (Bit)", "1", "40", "2"),
                          variable("y", "Digital (Bit)", "1", "40", "5")};
    QTest::newRow("bit 2 of a byte") << bits << 40 << 2 << colour(0);
    QTest::newRow("bit 5 of the same byte") << bits << 40 << 5 << colour(1);
    QTest::newRow("an unused bit beside them") << bits << 40 << 0 << QColor(dataArrayFreeColour());
    // Both rows take bit 2, but the pixel is read at bit 6, which neither uses: the overlap colour
    // is expected beyond the doubled bit itself.
    QTest::newRow("the same bit twice is red") << QList<Row>{variable("x", "Digital (Bit)", "1", "40", "2"),
                                                             variable("y", "Digital (Bit)", "1", "40", "2")}
                                               << 40 << 6 << QColor(dataArrayOverlapColour());
    // The disabled row would cover bytes 0 to 3, so byte 0 must look free. The enabled row at byte
    // 8 keeps the list from having no active row.
    QTest::newRow("a disabled row is not drawn")
        << QList<Row>{variable("off", "Int", "4", "0", QString(), "N"), variable("on", "Int", "1", "8")} << 0
        << -1 << QColor(dataArrayFreeColour());
}

void TestByteMap::cellsShowTheRows()
{
    QFETCH(QList<Row>, rows);
    QFETCH(int, byte);
    QFETCH(int, eighth);
    QFETCH(QColor, expected);
    Fixture f(rows);
    f.editor->ACG->setCurrent(1, 30); // no outline over the cells looked at
    QCOMPARE(f.at(byte, eighth), expected);
}

void TestByteMap::followsTypingUnsaved()
{
    Fixture f({variable("a", "Int", "4", "0"), variable("b", "Int", "2", "20")});
    // Read once the editor is open, so a later difference could come only from the typing.
    const QByteArray saved = f.dir.read("PROJECTS/Plant/IEC61850_Variables.xml");
    // Before the edit, bytes 1 and 2 both belong to row a alone. Moving b from 20 to 2 makes it
    // take bytes 2 and 3, so byte 2 turns into an overlap and byte 20 becomes free.
    QCOMPARE(f.at(2), QColor(f.at(1)));
    f.editor->ACG->setCurrent(6, 2);
    // Typing replaces the Position of row 2, Enter keeps it.
    QTest::keyClick(f.editor->windowHandle(), Qt::Key_2);
    QTest::keyClick(f.editor->windowHandle(), Qt::Key_Return);
    QCOMPARE(f.editor->ACG->cells(6, 2), QStringLiteral("2"));
    QCOMPARE(f.at(2), QColor(dataArrayOverlapColour()));
    QCOMPARE(f.at(20), QColor(dataArrayFreeColour()));
    // The map has followed the grid although nothing was written to disk.
    QCOMPARE(f.dir.read("PROJECTS/Plant/IEC61850_Variables.xml"), saved);
    // Undo takes the map back with the grid.
    QTest::keyClick(f.editor->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.at(20), colour(1));
}

void TestByteMap::hoverNamesClickSelects()
{
    Fixture f({variable("a", "Int", "4", "0"), variable("b", "Int", "4", "2"),
               variable("c", "Digital (Bit)", "1", "9", "3")});
    ByteMapPane &pane = f.pane();
    QCoreApplication::processEvents();
    // Sends the help event straight to the pane, which avoids waiting for the real tooltip delay,
    // and returns the text that the pane then shows.
    const auto hover = [&](int byte) {
        const QPoint at = pane.cellRect(byte).center();
        QHelpEvent help(QEvent::ToolTip, at, pane.mapToGlobal(at));
        QApplication::sendEvent(&pane, &help);
        return QToolTip::text();
    };
    // Row a takes bytes 0 to 3 and b 2 to 5, so byte 3 names both, in row order. A row that takes
    // a single bit has the bit added to its name.
    QCOMPARE(hover(3), literalToolTip("Byte 3: row 1 (a), row 2 (b)"));
    QCOMPARE(hover(9), literalToolTip("Byte 9: row 3 (c, bit 3)"));
    QCOMPARE(hover(100), literalToolTip("Byte 100: free"));

    // A click on a shared byte selects its rows in turn; the current row's bytes are outlined.
    QCOMPARE(pane.currentRow(), 1);
    QTest::mouseClick(&pane, Qt::LeftButton, {}, pane.cellRect(3).center());
    QCOMPARE(f.editor->ACG->currentRow(), 2);
    QCOMPARE(pane.currentRow(), 2);
    // The click has to leave the focus in the grid: the Down key further on is sent to the window
    // and reaches whichever widget has the focus.
    QCOMPARE(f.editor->focusWidget(), f.editor->ACG->table());
    QTest::mouseClick(&pane, Qt::LeftButton, {}, pane.cellRect(3).center());
    QCOMPARE(f.editor->ACG->currentRow(), 1);
    // Byte 100 is free, so the click has no row to select and the current one stays.
    QTest::mouseClick(&pane, Qt::LeftButton, {}, pane.cellRect(100).center());
    QCOMPARE(f.editor->ACG->currentRow(), 1);
    // Down moves the outline with the grid: row 2's bytes 2 to 5, drawn in the highlight.
    QTest::keyClick(f.editor->windowHandle(), Qt::Key_Down);
    QCOMPARE(pane.currentRow(), 2);
    const QImage image = pane.grab().toImage();
    const QColor outline = pane.palette().color(QPalette::Highlight);
    // The pixel lies near the cell's left edge, away from the middle where the row's own colour is
    // read. Byte 5 is the last of row 2, so the same spot in byte 6 must not have the highlight.
    QCOMPARE(image.pixelColor(pane.cellRect(5).topLeft() + QPoint(1, 4)), outline);
    QVERIFY(image.pixelColor(pane.cellRect(6).topLeft() + QPoint(1, 4)) != outline);
}

// The last line holds cells after byte 1437, the array's last: they answer nothing.
void TestByteMap::spareCellsAnswerNothing()
{
    Fixture f({variable("a", "Int", "4", "0"), variable("z", "Int", "1", "1437")});
    ByteMapPane &pane = f.pane();
    QCoreApplication::processEvents();
    // Counts the pane's own signal, so a click that wrongly reported the row already current would
    // still be noticed.
    QSignalSpy clicked(&pane, &ByteMapPane::rowClicked);
    const auto hover = [&](int byte) {
        const QPoint at = pane.cellRect(byte).center();
        QHelpEvent help(QEvent::ToolTip, at, pane.mapToGlobal(at));
        QApplication::sendEvent(&pane, &help);
    };
    // NByte_IN is the number of bytes, 1438, so the last valid byte is 1437 and these two are the
    // first cells past it.
    for (int spare : {NByte_IN, NByte_IN + 1}) {
        // Makes sure the spare cell really lies inside the pane; otherwise the hover and click
        // below would prove nothing.
        QVERIFY(pane.rect().contains(pane.cellRect(spare).center()));
        QCOMPARE(pane.byteAt(pane.cellRect(spare).center()), -1);
        hover(spare);
        // No tip has been shown in this test yet, so a visible one could come only from the spare
        // cell.
        QVERIFY(!QToolTip::isVisible());
        QTest::mouseClick(&pane, Qt::LeftButton, {}, pane.cellRect(spare).center());
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(f.editor->ACG->currentRow(), 1);
    }

    hover(NByte_IN - 1);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), literalToolTip("Byte 1437: row 2 (z)"));
    QTest::mouseClick(&pane, Qt::LeftButton, {}, pane.cellRect(NByte_IN - 1).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(f.editor->ACG->currentRow(), 2);
    // From a real cell onto a spare one: the tip goes and nothing else happens.
    hover(NByte_IN);
    // Qt hides a tooltip after a short delay, so this waits instead of checking at once.
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(clicked.count(), 1);
}

void TestByteMap::hides()
{
    Fixture f({variable("a", "Int", "4", "0")});
    auto *button = f.editor->findChild<QPushButton *>("Btn_Map");
    QVERIFY(f.pane().isVisible());
    // Measured while the map is still shown, to prove that the grid takes over the space that
    // hiding the map sets free.
    const int gridHeight = f.editor->ACG->height();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!f.pane().isVisible());
    // The layout is redone through posted events, so the grid's new height is there only after
    // they have run.
    QCoreApplication::processEvents();
    QVERIFY(f.editor->ACG->height() > gridHeight);
    // The mnemonic clicks the button the animated way, after a moment.
    QTest::keyClick(f.editor->windowHandle(), Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(f.pane().isVisible());
}

// A full list of fifty rows: each its own look, none the overlaps' or a free byte's; a bit no sliver.
void TestByteMap::stylesStayApartAndBitsAreWideEnough()
{
    QList<MapRowStyle> seen;
    for (int i = 0; i < kVariableRows; ++i) {
        const MapRowStyle style = mapRowStyle(i);
        // Compares the whole style and not the colour alone: two rows may share a colour if
        // something else in their style differs.
        QVERIFY2(!seen.contains(style), qPrintable(QString::number(i)));
        QVERIFY(style.colour != QColor(dataArrayOverlapColour())
                && style.colour != QColor(dataArrayFreeColour()));
        seen << style;
    }
    QList<Row> full;
    // Long names put the legend under strain, and each row takes one bit of its own byte, so row
    // 41 makes byte 40 one that is split into bits.
    for (int i = 0; i < kVariableRows; ++i)
        full << variable(QStringLiteral("pump %1 outlet pressure").arg(i), "Digital (Bit)", "1",
                         QString::number(i), "2");
    Fixture f(full);
    // As wide as a 1024 pixel screen leaves it.
    f.editor->resize(1024, f.editor->height());
    QCoreApplication::processEvents();
    // The legend of every row in sight, one entry beside the other.
    QRegion legend;
    // Legend rows count from 1, as in the grid. Each entry is tested against the region of all
    // earlier ones before it is added, so any two that overlap are caught.
    for (int row = 1; row <= kVariableRows; ++row) {
        const QRect entry = f.pane().legendRect(row);
        QVERIFY2(f.pane().rect().contains(entry) && !legend.intersects(entry),
                 qPrintable(QString::number(row)));
        legend += entry;
    }
    for (int bit = 0; bit < 8; ++bit) {
        const QRect r = f.pane().bitRect(40, bit);
        QVERIFY2(r.width() >= 4 && r.height() >= 4,
                 qPrintable(QStringLiteral("%1: %2x%3").arg(bit).arg(r.width()).arg(r.height())));
    }
}

// Some fills are nearly as light as a free byte's: a used byte carries a mark
// that stands out from the free fill by 3:1, and a free one carries none.
void TestByteMap::usedBytesStandOutByMoreThanColour()
{
    QList<Row> rows;
    QList<int> used;
    // Every colour, solid and hatched.
    for (int i = 0; i < 16; ++i) {
        rows << variable(QStringLiteral("v%1").arg(i), "Int", "1", QString::number(i));
        used << i;
    }
    // Two special cases join the plain ones: byte 40 has just one of its bits taken, and byte 50
    // is taken by two rows. Both must carry the mark as well.
    rows << variable("bit", "Digital (Bit)", "1", "40", "2") << variable("a", "Int", "1", "50")
         << variable("b", "Int", "1", "50");
    used << 40 << 50;
    Fixture f(rows);
    f.editor->ACG->setCurrent(1, 30); // no outline over the cells looked at
    QCoreApplication::processEvents();
    const QImage image = f.pane().grab().toImage();
    const QColor free(dataArrayFreeColour());
    // Reads one pixel row above the cell's lowest, halfway across, where the mark of a used byte
    // is expected.
    const auto mark = [&](int byte) {
        const QRect cell = f.pane().cellRect(byte);
        return image.pixelColor(cell.center().x(), cell.bottom() - 1);
    };
    for (int byte : used) {
        const double ratio = contrastRatio(mark(byte), free);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("byte %1: %2:1").arg(byte).arg(ratio, 0, 'f', 2)));
    }
    // Each of these comes right after a used byte, so a mark that ran over into the next cell
    // would show here.
    for (int byte : {16, 41, 51})
        QCOMPARE(mark(byte), free);
}

void TestByteMap::legendNamesTheRowsAndClickSelects()
{
    Fixture f({variable("alpha", "Int", "4", "0"), variable("beta", "Int", "2", "10")});
    ByteMapPane &pane = f.pane();
    QCoreApplication::processEvents();
    const QRect entry = pane.legendRect(2);
    QVERIFY(!entry.isEmpty() && pane.rect().contains(entry));
    // The list has two rows, so a third has no entry, and its rectangle is empty.
    QVERIFY(pane.legendRect(3).isEmpty());
    // Five pixels in from the entry's left edge, at half its height, lies the colour sample, which
    // must match the cells of row 2.
    QCOMPARE(pane.grab().toImage().pixelColor(entry.topLeft() + QPoint(5, entry.height() / 2)), colour(1));
    QHelpEvent help(QEvent::ToolTip, entry.center(), pane.mapToGlobal(entry.center()));
    QApplication::sendEvent(&pane, &help);
    QCOMPARE(QToolTip::text(), literalToolTip("2 beta"));
    QTest::mouseClick(&pane, Qt::LeftButton, {}, entry.center());
    QCOMPARE(f.editor->ACG->currentRow(), 2);
}

// A screen reader gets the map as text: each row with the first and last byte it takes.
void TestByteMap::assistiveTextNamesEachRowsBytes()
{
    Fixture f({variable("alpha", "Int", "4", "0"), variable("beta", "Int", "2", "10")});
    ByteMapPane &pane = f.pane();
    QStringList expected;
    // The expected text is built from what the pane says about each byte, so the description and
    // the byte texts have to agree. Here that gives "1 alpha: bytes 0 to 3" and "2 beta: bytes 10
    // to 11".
    for (const QString &name : {QStringLiteral("1 alpha"), QStringLiteral("2 beta")}) {
        QList<int> bytes;
        // Runs past the last byte, 1437, on purpose: a row named for a byte outside the array
        // would stretch its range and fail the comparison.
        for (int b = 0; b < 2000; ++b) {
            // section() cuts off the number before the first space, leaving "alpha" or "beta" to
            // look for.
            if (pane.byteText(b).contains(name.section(u' ', 1)))
                bytes << b;
        }
        QVERIFY(!bytes.isEmpty());
        expected << QStringLiteral("%1: bytes %2 to %3").arg(name).arg(bytes.first()).arg(bytes.last());
    }
    QCOMPARE(pane.accessibleDescription().split(u'\n'), expected);
    QCOMPARE(pane.accessibleName(), f.texts.text(1323));
}

void TestByteMap::findBoxFindsAByteOrARow_data()
{
    QTest::addColumn<QString>("typed");
    // The row expected to be current afterwards. The test starts on row 5, which is empty, so 5
    // means that the search moved nothing.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("outlined"); // the byte, -1 for none
    // The first key alone means byte 1, which is alpha's; only the second makes it byte 11, so the
    // search has to move on from row 1 to row 2.
    QTest::newRow("a used byte") << "11" << 2 << 11;
    QTest::newRow("a free byte") << "900" << 5 << 900;
    QTest::newRow("part of a name, any case") << "ALP" << 1 << -1;
    QTest::newRow("nothing") << "gamma" << 5 << -1;
}
void TestByteMap::findBoxFindsAByteOrARow()
{
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(int, outlined);
    Fixture f({variable("alpha", "Int", "4", "0"), variable("beta", "Int", "2", "10")});
    f.editor->ACG->setCurrent(2, 5);
    auto *find = f.editor->findChild<QLineEdit *>("E_FindByte");
    QTest::mouseClick(find, Qt::LeftButton);
    QTest::keyClicks(find, typed);
    // Checked before Return is pressed, so the search must follow each key as it is typed.
    QCOMPARE(f.editor->ACG->currentRow(), row);
    const QImage image = f.pane().grab().toImage();
    const QColor ink = f.pane().palette().color(QPalette::WindowText);
    // With no byte to outline, qMax turns -1 into 0 and cell 0 is read instead, where the
    // outline's colour must then be missing.
    const QPoint edge = f.pane().cellRect(qMax(outlined, 0)).topLeft() + QPoint(0, 1);
    QCOMPARE(image.pixelColor(edge) == ink, outlined >= 0);
    QTest::keyClick(find, Qt::Key_Return);
    // Return hands the focus to the grid only if a row was found. A free byte such as 900 is
    // outlined, yet the focus does not go to the grid.
    QCOMPARE(f.editor->ACG->table()->hasFocus(), row != 5);
}

void TestByteMap::showsWhatIsTypedBeforeTheCellTakesIt()
{
    Fixture f({variable("a", "Int", "4", "0"), variable("b", "Int", "2", "20")});
    ByteMapPane &pane = f.pane();
    f.editor->ACG->setCurrent(6, 2);
    QTest::keyClick(f.editor->windowHandle(), Qt::Key_3);
    QTest::keyClick(f.editor->windowHandle(), Qt::Key_0);
    // The cell editor is still open, so the grid keeps the old "20" while the map already places
    // row b at byte 30.
    QCOMPARE(f.editor->ACG->cells(6, 2), QStringLiteral("20"));
    QVERIFY2(pane.byteText(30).contains("row 2 (b)"), qPrintable(pane.byteText(30)));
    // The old place must be given up at once, or the row would be drawn twice during typing.
    QCOMPARE(pane.byteText(20), QStringLiteral("Byte 20: free"));
    // Escape drops the typing, and the map shows the cell's text again.
    QTest::keyClick(f.editor->windowHandle(), Qt::Key_Escape);
    QCOMPARE(f.editor->ACG->cells(6, 2), QStringLiteral("20"));
    QTRY_VERIFY(pane.byteText(20).contains("row 2 (b)"));
}

QTEST_MAIN(TestByteMap)
#include "tst_byte_map.moc"
