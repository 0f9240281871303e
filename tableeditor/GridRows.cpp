/*
 * Shifts, copies and pastes whole data rows within a grid's fixed row count, and wires the grid's
 * callbacks to the row logic. Each row operation has a text form and a check-box form, which share
 * helpers where checkCells decides if a box's tick is carried instead of text. A copy fills a
 * RowClipboard, and a paste must pass mayPaste before it writes any cell. Nothing here groups the
 * changes, so a caller that wants one edit per action holds a GridEdits around the call.
 */
#include "tableeditor/GridRows.h"

#include "base/TextRules.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "tableeditor/EditorGrid.h"
#include "tableeditor/GridDelegate.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"

namespace {

bool isDataRow(const EditorGrid &grid, int row)
{
    return row >= 1 && row < grid.rowCount();
}

// A copy, not a swap: the source row keeps its contents until the caller overwrites or clears it.
// Hidden columns go along.
void moveRow(EditorGrid &grid, int from, int to, bool checkCells)
{
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        if (checkCells && grid.hasCheckBox(c, from))
            grid.setChecked(c, to, grid.checked(c, from));
        else
            grid.setCells(c, to, grid.cells(c, from));
    }
}

// Column 1 is the row's enable: "Y" (text grids) or a ticked box when the flag is on.
void clearRow(EditorGrid &grid, int row, bool setEnable, bool checkCells)
{
    // With checkCells on, a column 1 cell without a box is emptied even when setEnable is true.
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        if (checkCells && grid.hasCheckBox(c, row))
            grid.setChecked(c, row, c == 1 && setEnable);
        else
            grid.setCells(c, row, c == 1 && setEnable && !checkCells ? QStringLiteral("Y") : QString());
    }
}

void deleteRow(EditorGrid &grid, int row, bool setEnable, bool checkCells)
{
    if (!isDataRow(grid, row))
        return;
    const int last = grid.rowCount() - 1;
    // Top-down, so that a row is read before it is overwritten: deleting row 2 of data rows 1 to 4
    // copies 3 to 2, then 4 to 3, and clears 4.
    for (int i = row; i < last; ++i)
        moveRow(grid, i + 1, i, checkCells);
    clearRow(grid, last, setEnable, checkCells);
}

void insertRow(EditorGrid &grid, int row, bool setEnable, bool checkCells)
{
    if (!isDataRow(grid, row))
        return;
    // Bottom-up for the same reason: inserting at row 2 of 4 copies 3 to 4, then 2 to 3. The last
    // row's old contents are lost.
    for (int i = grid.rowCount() - 2; i >= row; --i)
        moveRow(grid, i, i + 1, checkCells);
    clearRow(grid, row, setEnable, checkCells);
}

bool rowInUse(const EditorGrid &grid, int row, bool checkCells)
{
    // A tick is no content: real boxes are skipped in check mode and CheckText columns in text
    // mode, so a row with nothing but such ticks is pasted over without a question.
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        if (checkCells) {
            if (!grid.hasCheckBox(c, row) && !grid.cells(c, row).isEmpty())
                return true;
        } else if (grid.editorKind(c) != EditorGrid::CellEditor::CheckText
                   && !isBlankLow(grid.cells(c, row))) {
            return true;
        }
    }
    return false;
}

// Steps shared by both pastes: copied in this showing, same width, overwrite question.
bool mayPaste(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip, const TextTable &texts,
              bool checkCells)
{
    if (!Do_Copy) {
        Messages::showError(&grid, texts.text(1102));
        return false;
    }
    // Hidden columns count too. The pastes index clip.texts by column and rely on this check for
    // the range.
    if (grid.realColumnCount() - 1 != clip.texts.size()) {
        Messages::showError(&grid, texts.text(1101));
        return false;
    }
    if (!isDataRow(grid, row))
        return false;
    return !rowInUse(grid, row, checkCells) || Messages::askYesNo(&grid, texts.text(1100));
}

} // namespace

void Grid_Delete_Row(int row, EditorGrid &grid)
{
    deleteRow(grid, row, false, false);
}

void Grid_Insert_Row(int row, EditorGrid &grid, bool setEnable)
{
    insertRow(grid, row, setEnable, false);
}

void Grid_Delete_Row_Check(int row, EditorGrid &grid, bool setEnable)
{
    deleteRow(grid, row, setEnable, true);
}

void Grid_Insert_Row_Check(int row, EditorGrid &grid, bool setEnable)
{
    insertRow(grid, row, setEnable, true);
}

void Grid_Copy_Row(EditorGrid &grid, int row, RowClipboard &clip)
{
    clip.texts.clear();
    for (int c = 1; c < grid.realColumnCount(); ++c)
        clip.texts.append(grid.cells(c, row));
}

void Grid_Copy_Row_Check(EditorGrid &grid, int row, RowClipboard &clip)
{
    clip.texts.clear();
    clip.ClipCheckFlags.clear();
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        const bool box = grid.hasCheckBox(c, row);
        clip.ClipCheckFlags.append(box);
        clip.texts.append(box ? (grid.checked(c, row) ? QStringLiteral("Y") : QStringLiteral("N"))
                              : grid.cells(c, row));
    }
}

bool Grid_Paste_Row(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip, const TextTable &texts)
{
    if (!mayPaste(grid, row, Do_Copy, clip, texts, false))
        return false;
    for (int c = 1; c < grid.realColumnCount(); ++c)
        grid.setCells(c, row, clip.texts[c - 1]);
    return true;
}

bool Grid_Paste_Row_Check(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip,
                          const TextTable &texts)
{
    if (!mayPaste(grid, row, Do_Copy, clip, texts, true))
        return false;
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        const QString &text = clip.texts[c - 1];
        // The flags belong to the last check-box copy and may be shorter than the texts.
        if (c - 1 < clip.ClipCheckFlags.size() && clip.ClipCheckFlags[c - 1])
            grid.setChecked(c, row, text == QLatin1String("Y"));
        else
            grid.setCells(c, row, text);
    }
    return true;
}

bool Grid_Enter_Key(EditorGrid &grid, int key, const AppSettings &settings)
{
    if (!settings.EnableJumpFieldTables || !isEnterKey(key))
        return false;
    const int col = grid.currentColumn();
    const int row = grid.currentRow();
    // With 5 shown columns and 10 rows, column 4 of row 3 leads to column 1 of row 4, and column 4
    // of row 9 wraps to row 1. Outside the data cells nothing moves, but the key is still
    // swallowed.
    if (col > 0 && row > 0) {
        if (col < grid.visibleColumnCount() - 1)
            grid.setCurrent(col + 1, row);
        else
            grid.setCurrent(1, row < grid.rowCount() - 1 ? row + 1 : 1);
    }
    return true;
}

void Grid_DblClick_AutoSize(EditorGrid &grid, int row, int col, const AppSettings &settings)
{
    if (settings.DoubleClickAutoSize && row == 0)
        grid.autoSizeColumn(col);
}

QString gridHeaderHint(const QStringList &hints, int row, int col)
{
    if (row != 0 || col < 1 || col > hints.size())
        return QString();
    return hints[col - 1];
}

int unsavedRowsStart(const EditorGrid &grid, int keyColumn, bool checkCells)
{
    // Holds the first row with a blank key, 0 until one is found. With keys in rows 1 and 2, none
    // in row 3 and content in row 5, the result is 3.
    int end = 0;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (!end && isBlankLow(grid.cells(keyColumn, r)))
            end = r;
        else if (end && rowInUse(grid, r, checkCells))
            return end;
    }
    return 0;
}

void wireEditorGrid(EditorGrid &grid, const AppSettings &settings, const QStringList &hints)
{
    // The callbacks keep references to settings and hints, so both must stay alive as long as the
    // grid can call them.
    EditorGrid *g = &grid;
    grid.onClickCell = [g](int row, int col) {
        if (col == 0)
            g->selectRow(row);
    };
    grid.onDblClickCell = [g, &settings](int row, int col) {
        Grid_DblClick_AutoSize(*g, row, col, settings);
    };
    grid.onKeyPress = [g, &settings](int key) { return Grid_Enter_Key(*g, key, settings); };
    grid.onGetHint = [&hints](int row, int col) { return gridHeaderHint(hints, row, col); };
}
