/*
 * Checks the row commands, keys, mouse clicks, hints and painting of EditorGrid on two small
 * grids, one holding its checks as "Y" and "N" text and one with real check boxes. A row is turned
 * into one string with '|' between its cells, so whole grids can be compared with short letter
 * patterns. Message boxes are answered from m_boxes, which init() resets before each run, so a
 * test sets its answer first and then reads what was shown. Tests that need focus, an open cell
 * editor or painted pixels show the grid and wait until it is exposed before they go on.
 */
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "tableeditor/EditorFrame.h"
#include "tableeditor/EditorGrid.h"
#include "tableeditor/GridDelegate.h"
#include "tableeditor/GridRows.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

using Cell = EditorGrid::CellEditor;
constexpr int kRows = 6; // header and five data rows

// A text grid like the variables editor's: Enable, Name, Type, Swap, Mnemonic.
std::unique_ptr<EditorGrid> textGrid()
{
    // The count includes column 0 with the row numbers, so 6 gives five data columns. Grid calls
    // take the column first and then the row.
    auto grid = std::make_unique<EditorGrid>(6, kRows);
    grid->setColumnEditor(1, Cell::CheckText);
    grid->setColumnEditor(3, Cell::List, {QStringLiteral("Int"), QStringLiteral("Float")});
    grid->setColumnEditor(4, Cell::CheckText);
    return grid;
}

// A grid like the certificates editor's: check box, Certificate, Mnemonic.
std::unique_ptr<EditorGrid> checkGrid()
{
    auto grid = std::make_unique<EditorGrid>(4, kRows);
    grid->setColumnEditor(2, Cell::MultiLineText);
    // Row 0 is the header and gets no box; the data rows start ticked.
    for (int r = 1; r < kRows; ++r)
        grid->addCheckBox(1, r, true);
    return grid;
}

std::unique_ptr<EditorGrid> makeGrid(bool check)
{
    return check ? checkGrid() : textGrid();
}

// One row as text: a check-box cell as [x] or [ ], every other cell its text.
QString rowText(const EditorGrid &grid, int row)
{
    QStringList cells;
    // The real count includes hidden columns, so a cell left behind in one would show up in the
    // comparison. Column 0 is left out because row numbers stay in place.
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        if (grid.hasCheckBox(c, row))
            cells << (grid.checked(c, row) ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
        else
            cells << grid.cells(c, row);
    }
    return cells.join(u'|');
}

QStringList allRows(const EditorGrid &grid)
{
    QStringList rows;
    for (int r = 1; r < grid.rowCount(); ++r)
        rows << rowText(grid, r);
    return rows;
}

void setRow(EditorGrid &grid, int row, const QString &text)
{
    // The reverse of rowText(). The text needs one field per data column, empty ones included:
    // "[x]||" splits into three for the check grid, "||||" into five for the text grid.
    const QStringList cells = text.split(u'|');
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        if (grid.hasCheckBox(c, row))
            grid.setChecked(c, row, cells[c - 1] == u"[x]");
        else
            grid.setCells(c, row, cells[c - 1]);
    }
}

// Rows a to e: odd rows enabled, even rows not.
QString letterRow(bool check, QChar letter)
{
    // 'a' has distance 0 and is on, 'b' has 1 and is off. Neighbouring rows thus differ in their
    // check, and a check that stays behind when rows move is noticed.
    const bool on = (letter.unicode() - 'a') % 2 == 0;
    if (check)
        return QStringLiteral("%1|cert %2\r\nline 2|%2m").arg(on ? "[x]" : "[ ]").arg(letter);
    // Both places marked %2 are filled by the second argument: 'b' gives "N|b|Int|Y|bm".
    return QStringLiteral("%1|%2|Int|Y|%2m").arg(on ? "Y" : "N").arg(letter);
}

// Letters stand for the filled rows, '+' for an inserted row, '-' for a freed last row.
QStringList expand(bool check, const QString &pattern)
{
    QStringList rows;
    for (QChar ch : pattern) {
        if (ch == u'+')
            rows << (check ? QStringLiteral("[x]||") : QStringLiteral("Y||||"));
        else if (ch == u'-')
            rows << (check ? QStringLiteral("[x]||") : QStringLiteral("||||"));
        else
            rows << letterRow(check, ch);
    }
    return rows;
}

void fill(EditorGrid &grid, bool check)
{
    // Five data rows take the letters a to e, so row 1 is 'a' and row 5 is 'e'.
    for (int r = 1; r < grid.rowCount(); ++r)
        setRow(grid, r, letterRow(check, QChar(u'a' + r - 1)));
}

// What the message responder has shown, and the answer it gives to the next box.
struct Answered
{
    QStringList shown;
    bool answer = true;
};

} // namespace

class TstGrids : public QObject
{
    Q_OBJECT

    TextTable m_texts;
    // The responder reads it at the time of each box, so a test may set the answer at any point
    // before the call that asks.
    Answered m_boxes;

private slots:
    void initTestCase()
    {
        // Pasting takes its messages from these texts, and paste_data() expects their wording.
        m_texts.Build_Default_Texts();
        Messages::setResponder([this](Messages::Kind kind, const QString &text) {
            // The prefix records the kind of box, so an expected "? " text fails if the same words
            // come as a plain message.
            m_boxes.shown << (kind == Messages::Kind::Question ? QStringLiteral("? ") : QStringLiteral("! "))
                                 + text;
            return m_boxes.answer;
        });
    }
    // Qt Test calls this before each data row too, so neither texts nor a "no" carry over from one
    // row to the next.
    void init() { m_boxes = {}; }

    void deleteAndInsert_data()
    {
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        // Both kinds of grid must give the same pattern. Deleting row 3 of abcde moves d and e up
        // and frees the last row: "abde-". Inserting at row 3 moves c and d down and drops e:
        // "ab+cd".
        for (bool check : {false, true}) {
            const char *kind = check ? "check cells" : "text checks";
            QTest::addRow("%s: delete first", kind) << check << false << 1 << "bcde-";
            QTest::addRow("%s: delete middle", kind) << check << false << 3 << "abde-";
            QTest::addRow("%s: delete last", kind) << check << false << 5 << "abcd-";
            QTest::addRow("%s: insert first", kind) << check << true << 1 << "+abcd";
            QTest::addRow("%s: insert middle", kind) << check << true << 3 << "ab+cd";
            QTest::addRow("%s: insert last", kind) << check << true << 5 << "abcd+";
            // Row 0 is no data row, so the call must change nothing.
            QTest::addRow("%s: header row is left alone", kind) << check << true << 0 << "abcde";
        }
    }
    void deleteAndInsert()
    {
        QFETCH(bool, check);
        QFETCH(bool, insert);
        QFETCH(int, row);
        QFETCH(QString, expected);
        auto grid = makeGrid(check);
        fill(*grid, check);
        // Gives the header a text, to show that moving the rows does not touch it.
        grid->setCells(1, 0, QStringLiteral("Enable"));
        // The two kinds of grid have their own functions. The text delete takes no flag for the
        // freed row, which ends up empty.
        if (check)
            insert ? Grid_Insert_Row_Check(row, *grid, true) : Grid_Delete_Row_Check(row, *grid, true);
        else
            insert ? Grid_Insert_Row(row, *grid, true) : Grid_Delete_Row(row, *grid);
        QCOMPARE(allRows(*grid), expand(check, expected));
        QCOMPARE(grid->cells(1, 0), QStringLiteral("Enable"));
        // Row numbers belong to the place and not to the row: they stay while the rows move past
        // them.
        QCOMPARE(grid->cells(0, 3), QStringLiteral("3"));
    }

    void hiddenColumnTravelsWithItsRow()
    {
        auto grid = textGrid();
        grid->setColumnHidden(5, true);
        fill(*grid, false);
        QCOMPARE(grid->visibleColumnCount(), 5);
        QCOMPARE(grid->realColumnCount(), 6);
        Grid_Delete_Row(1, *grid);
        // Row b has moved up to row 1, and its mnemonic came along although column 5 is hidden.
        QCOMPARE(grid->cells(5, 1), QStringLiteral("bm"));
        RowClipboard clip;
        Grid_Copy_Row(*grid, 1, clip);
        // Five texts: the hidden column is copied, the row number is not.
        QCOMPARE(clip.texts.size(), 5);
    }

    void paste_data()
    {
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QStringList>("clipboard"); // empty: copy row 1
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("pasted");

        const QString noCopy = QStringLiteral("! Error!!! Copy a valid row before Paste it");
        const QString width =
            QStringLiteral("! Error in the Copy values!!! Copy a valid row before Paste it");
        const QString overwrite = QStringLiteral("? Row Already used. Do you want to overwrite the values?");
        // Two texts fit neither the five data columns of the text grid nor the three of the check
        // grid.
        const QStringList narrow{QStringLiteral("Y"), QStringLiteral("x")};

        // The clipboard is filled in this case as well, so it is the `copied` flag alone that
        // refuses the paste.
        QTest::newRow("text: no copy in this showing")
            << false << false << QStringList() << "||||" << true << QStringList{noCopy} << false;
        QTest::newRow("text: other width")
            << false << true << narrow << "||||" << true << QStringList{width} << false;
        QTest::newRow("text: empty row")
            << false << true << QStringList() << "||||" << true << QStringList() << true;
        // Enable and Swap hold values, yet the row does not count as used and no question is
        // asked.
        QTest::newRow("text: check values only")
            << false << true << QStringList() << "Y|||N|" << true << QStringList() << true;
        QTest::newRow("text: blank name is not in use")
            << false << true << QStringList() << "|   |||" << true << QStringList() << true;
        QTest::newRow("text: mnemonic, Yes")
            << false << true << QStringList() << "||||m" << true << QStringList{overwrite} << true;
        QTest::newRow("text: mnemonic, No")
            << false << true << QStringList() << "||||m" << false << QStringList{overwrite} << false;
        QTest::newRow("check: no copy in this showing")
            << true << false << QStringList() << "[x]||" << true << QStringList{noCopy} << false;
        QTest::newRow("check: other width")
            << true << true << narrow << "[x]||" << true << QStringList{width} << false;
        // The state of the box alone does not make a row used.
        QTest::newRow("check: box only changed")
            << true << true << QStringList() << "[ ]||" << true << QStringList() << true;
        // Here the check grid differs from the text grid: a cell of blanks asks before it is
        // overwritten. The answer is no, so the blanks must still be there afterwards.
        QTest::newRow("check: blanks count as used")
            << true << true << QStringList() << "[x]|  |" << false << QStringList{overwrite} << false;
        QTest::newRow("check: mnemonic, Yes")
            << true << true << QStringList() << "[x]||m" << true << QStringList{overwrite} << true;
        QTest::newRow("check: mnemonic, No")
            << true << true << QStringList() << "[x]||m" << false << QStringList{overwrite} << false;
    }
    void paste()
    {
        QFETCH(bool, check);
        QFETCH(bool, copied);
        QFETCH(QStringList, clipboard);
        QFETCH(QString, target);
        QFETCH(bool, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, pasted);
        auto grid = makeGrid(check);
        // The source row has its box off / Enable "N", so the state must travel.
        const QString source = letterRow(check, u'b');
        setRow(*grid, 1, source);
        setRow(*grid, 3, target);
        RowClipboard clip;
        // An empty list in the data means a real copy of row 1; otherwise the given texts stand in
        // for one of another width.
        if (clipboard.isEmpty())
            check ? Grid_Copy_Row_Check(*grid, 1, clip) : Grid_Copy_Row(*grid, 1, clip);
        else
            clip.texts = clipboard;
        // Has to be set before the paste, which may ask in the middle of its work.
        m_boxes.answer = answer;
        const bool done = check ? Grid_Paste_Row_Check(*grid, 3, copied, clip, m_texts)
                                : Grid_Paste_Row(*grid, 3, copied, clip, m_texts);
        QCOMPARE(done, pasted);
        QCOMPARE(m_boxes.shown, boxes);
        // A refused paste leaves the target row as it was; an accepted one makes it equal to the
        // source in all cells, hidden or not.
        QCOMPARE(rowText(*grid, 3), pasted ? source : target);
    }

    void copyCheckRecordsFlags()
    {
        auto grid = checkGrid();
        // The two text cells hold "Y" and "N" on purpose: their flags must come from the kind of
        // cell and not from such a text.
        setRow(*grid, 2, QStringLiteral("[ ]|Y|N"));
        RowClipboard clip;
        // Four old flags for a row of three cells, so flags that were added to or only partly
        // replaced would show.
        clip.ClipCheckFlags = {true, true, true, true};
        Grid_Copy_Row_Check(*grid, 2, clip);
        // A box is copied twice, as the text "N" or "Y" and as a flag that says the cell is a box.
        QCOMPARE(clip.texts, (QStringList{"N", "Y", "N"}));
        QCOMPARE(clip.ClipCheckFlags, (QList<bool>{true, false, false}));
        // A texts-only copy keeps the flags of the last check-box copy.
        auto text = textGrid();
        Grid_Copy_Row(*text, 1, clip);
        QCOMPARE(clip.texts.size(), 5);
        QCOMPARE(clip.ClipCheckFlags.size(), 3);
    }

    void enterKey_data()
    {
        QTest::addColumn<bool>("jump");
        QTest::addColumn<int>("key");
        // In these points x is the column and y the row.
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("swallowed");
        QTest::newRow("off") << false << int(Qt::Key_Return) << QPoint(2, 3) << QPoint(2, 3) << false;
        QTest::newRow("other key") << true << int(Qt::Key_Tab) << QPoint(2, 3) << QPoint(2, 3) << false;
        // "Swallowed" means that the grid has used the key up and the table must not handle it
        // again.
        QTest::newRow("next column") << true << int(Qt::Key_Return) << QPoint(2, 3) << QPoint(3, 3) << true;
        QTest::newRow("keypad enter") << true << int(Qt::Key_Enter) << QPoint(1, 1) << QPoint(2, 1) << true;
        // Column 5 is the last one, so the step from there goes to column 1 of the next row. From
        // the last row it goes back to row 1.
        QTest::newRow("last column, next row")
            << true << int(Qt::Key_Return) << QPoint(5, 3) << QPoint(1, 4) << true;
        QTest::newRow("last cell wraps to row 1")
            << true << int(Qt::Key_Return) << QPoint(5, 5) << QPoint(1, 1) << true;
    }
    void enterKey()
    {
        QFETCH(bool, jump);
        QFETCH(int, key);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, swallowed);
        AppSettings settings;
        settings.EnableJumpFieldTables = jump;
        auto grid = textGrid();
        grid->setCurrent(from.x(), from.y());
        // The return value says whether the key was used; the current cell shows where it led.
        QCOMPARE(Grid_Enter_Key(*grid, key, settings), swallowed);
        QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), to);
    }

    // Through the widget: Enter in an open cell editor commits the text and moves on.
    void enterInCellEditorJumps()
    {
        AppSettings settings;
        settings.EnableJumpFieldTables = true;
        QStringList hints;
        auto grid = textGrid();
        // The grid keeps using `settings` after this call, as the change further down shows, so it
        // has to outlive the grid.
        wireEditorGrid(*grid, settings, hints);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        grid->setCurrent(2, 2);
        grid->table()->setFocus();
        // Typing on the current cell opens its editor with this first letter in it. The editor is
        // a child of the table, which is how it is found next.
        QTest::keyClick(grid->table(), Qt::Key_A);
        auto *edit = grid->table()->findChild<QLineEdit *>();
        QVERIFY(edit);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(grid->cells(2, 2), QStringLiteral("a"));
        QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(3, 2));
        settings.EnableJumpFieldTables = false; // read at the moment of the key
        QTest::keyClick(grid->table(), Qt::Key_Return);
        QCOMPARE(QPoint(grid->currentColumn(), grid->currentRow()), QPoint(3, 2));
    }

    void doubleClickAutoSize_data()
    {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("onHeader");
        QTest::addColumn<bool>("resized");
        QTest::newRow("on, header") << true << true << true;
        QTest::newRow("on, data cell") << true << false << false;
        QTest::newRow("off, header") << false << true << false;
    }
    void doubleClickAutoSize()
    {
        QFETCH(bool, setting);
        QFETCH(bool, onHeader);
        QFETCH(bool, resized);
        AppSettings settings;
        settings.DoubleClickAutoSize = setting;
        QStringList hints;
        auto grid = textGrid();
        wireEditorGrid(*grid, settings, hints);
        grid->setCells(2, 1, QStringLiteral("a rather long variable name"));
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        // Made too narrow for the text first, so that a column fitted to it is wider than 60.
        grid->setColumnWidth(2, 60);
        QTableWidget *table = grid->table();
        // Table columns lack the row-number column, so section 1 is grid column 2. The click lands
        // five pixels inside its left edge.
        const int x = table->horizontalHeader()->sectionViewportPosition(1) + 5;
        if (onHeader)
            QTest::mouseDClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        else
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {},
                               table->visualRect(table->model()->index(0, 1)).center());
        QCOMPARE(grid->columnWidth(2) > 60, resized);
    }

    void clickOnNumberSelectsRow()
    {
        AppSettings settings;
        QStringList hints;
        auto grid = textGrid();
        wireEditorGrid(*grid, settings, hints);
        // This handler takes the row first and then the column, the other way round from cells().
        // Grid row 3 is table row 2.
        grid->onClickCell(3, 0);
        QTableWidget *table = grid->table();
        QCOMPARE(table->selectionModel()->selectedIndexes().size(), 5);
        QVERIFY(table->selectionModel()->isRowSelected(2, {}));
        // A click on a data cell does not move the row selection, so the row chosen before is
        // still selected.
        grid->onClickCell(4, 2);
        QVERIFY(table->selectionModel()->isRowSelected(2, {}));
    }

    void headerHint_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("hint");
        QTest::newRow("first data column") << 0 << 1 << "h1";
        QTest::newRow("last data column") << 0 << 3 << "h3";
        QTest::newRow("row number header") << 0 << 0 << "";
        QTest::newRow("data cell") << 2 << 2 << "";
        // Column 1 uses the first hint, so column 4 would need a fourth. Past the end of the list
        // the hint is empty.
        QTest::newRow("beyond the list") << 0 << 4 << "";
    }
    void headerHint()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, hint);
        QCOMPARE(gridHeaderHint({"h1", "h2", "h3"}, row, col), hint);
    }

    void checkCellsToggleByKey_data()
    {
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("text Y") << false << "Y"
                                << "N";
        QTest::newRow("text N") << false << "N"
                                << "Y";
        // An empty check cell counts as off, so its first toggle gives "Y".
        QTest::newRow("text empty") << false << ""
                                    << "Y";
        QTest::newRow("box on") << true << "[x]"
                                << "[ ]";
        QTest::newRow("box off") << true << "[ ]"
                                 << "[x]";
    }
    void checkCellsToggleByKey()
    {
        QFETCH(bool, check);
        QFETCH(QString, before);
        QFETCH(QString, after);
        auto grid = makeGrid(check);
        if (check)
            grid->setChecked(1, 2, before == u"[x]");
        else
            grid->setCells(1, 2, before);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        grid->setCurrent(1, 2);
        QTest::keyClick(grid->table(), Qt::Key_Space);
        // Field 0 of the row text is column 1, the cell that was toggled.
        QCOMPARE(rowText(*grid, 2).section(u'|', 0, 0), after);
        QVERIFY(!grid->table()->findChild<QLineEdit *>()); // no text editor over a check box
    }

    // A cell draws only what it can show, but auto-size still measures every line.
    void multiLineCellSizesToItsWholeText()
    {
        auto grid = checkGrid();
        grid->setDataRowHeight(60);
        const QString wide = QString(300, u'W');
        // The wide line comes last, behind six short ones, so a width measured from the first
        // lines alone would come out too small.
        grid->setCells(2, 1, QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n") + wide);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        grid->autoSizeColumn(2);
        QVERIFY(grid->columnWidth(2) >= grid->table()->fontMetrics().horizontalAdvance(wide));
        // Two lines of one character each: "ab" becomes "a", "cd" becomes "c", and the third line
        // is dropped.
        QCOMPARE(cellPreview(QStringLiteral("ab\ncd\nef"), 2, 1), QStringLiteral("a\nc"));
    }

    // A certificate of several lines is kept byte for byte; typed lines take its line breaks.
    void multiLineCellKeepsItsText()
    {
        auto grid = checkGrid();
        const QString cert = QStringLiteral("-----BEGIN-----\r\nAAA\r\n-----END-----");
        grid->setCells(2, 1, cert);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QTableWidget *table = grid->table();
        grid->setCurrent(2, 1);
        table->edit(table->currentIndex());
        auto *edit = table->findChild<QPlainTextEdit *>();
        QVERIFY(edit);
        // Moving the current cell closes the editor and stores its text. The text editor works
        // with plain "\n" inside, so storing without care would lose the "\r" of each line.
        grid->setCurrent(3, 1);
        QCOMPARE(grid->cells(2, 1), cert);
        // The closed editor is deleted later by the event loop. Without this, findChild() below
        // could return the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        grid->setCurrent(2, 1);
        table->edit(table->currentIndex());
        edit = table->findChild<QPlainTextEdit *>();
        QVERIFY(edit);
        edit->moveCursor(QTextCursor::End);
        // Return with Shift adds a line inside the cell editor.
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(edit, QStringLiteral("X"));
        grid->setCurrent(3, 1);
        // The typed line break is stored as "\r\n", like those the text already had.
        QCOMPARE(grid->cells(2, 1), QStringLiteral("-----BEGIN-----\r\nAAA\r\n-----END-----\r\nX"));
    }

    // A caption too long for its column is cut at its end, not at both, and read whole in the hint.
    // A column's colour and alignment are kept once for the column, and every cell of it shows
    // them: the grid as painted, and what it tells a reader of the model.
    void columnLookShownByEveryCell()
    {
        auto grid = textGrid();
        const QColor peach(0xFF, 0xD8, 0xB0);
        grid->setColumnColour(2, peach);
        grid->setColumnAlignment(5, Qt::AlignCenter);
        // Just one cell gets a text, so the empty cells have to show the column's colour without
        // one.
        grid->setCells(2, 3, QStringLiteral("x"));
        // Large enough that the points read from the picture below lie inside it.
        grid->resize(600, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QTableWidget *table = grid->table();
        const QImage shot = table->viewport()->grab().toImage();
        for (int r = 0; r < kRows - 1; ++r) {
            // Table columns 1 and 4 are grid columns 2 and 5: one has the colour, the other has
            // the alignment and no colour.
            const QModelIndex cell = table->model()->index(r, 1), plain = table->model()->index(r, 4);
            QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), peach);
            QVERIFY(!plain.data(Qt::BackgroundRole).isValid());
            QCOMPARE(plain.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            // A column that was given no alignment reports left and vertically centred.
            QCOMPARE(table->model()->index(r, 2).data(Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignLeft | Qt::AlignVCenter));
            const QRect place = table->visualRect(cell);
            // Read near the right edge of the cell, away from the text at its left and from the
            // line between the cells.
            QCOMPARE(shot.pixelColor(place.right() - 3, place.center().y()), peach);
        }
    }

    void longHeaderIsCutWithAnEllipsis()
    {
        auto grid = checkGrid();
        const QString caption = QStringLiteral("Multiplikationsfaktor der Variablen");
        grid->setCells(3, 0, caption);
        grid->setColumnWidth(3, 60);
        grid->setCells(2, 0, QStringLiteral("Key"));
        // The hint is given for one header cell, so the caption and this text can be told apart in
        // the tool tip.
        grid->onGetHint = [](int row, int col) {
            return row == 0 && col == 3 ? QStringLiteral("the factor") : QString();
        };
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QCOMPARE(grid->shownHeader(2), QStringLiteral("Key"));
        const QString shown = grid->shownHeader(3);
        // Without its last character, the ellipsis, the shown text must be a beginning of the
        // caption, so the cut is at the end alone.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && caption.startsWith(shown.chopped(1)), qPrintable(shown));
        // Cutting affects the display; the caption in the grid stays whole.
        QCOMPARE(grid->cells(3, 0), caption);

        QHeaderView *header = grid->table()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(2) + 5, 5);
        // Sent straight to the header, since no real mouse rests there to bring the tool tip up.
        QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QTextDocument hint;
        // The tip is rich text, so it goes through a document to compare the words without markup.
        // The caption must be on the first line and the hint on the second.
        hint.setHtml(QToolTip::text());
        QCOMPARE(hint.toPlainText(), caption + QStringLiteral("\nthe factor"));
        QToolTip::hideText();
    }
};

// QTEST_MAIN creates the QApplication that the widgets need, then runs the slots in the order they
// are declared.
QTEST_MAIN(TstGrids)
#include "tst_grids.moc"
