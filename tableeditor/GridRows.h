#pragma once

#include <QString>
#include <QStringList>

class EditorGrid;
class TextTable;
struct AppSettings;
struct RowClipboard;

// Row operations of grids whose check-box columns keep "Y"/"N" as text.
void Grid_Delete_Row(int row, EditorGrid &grid);
void Grid_Insert_Row(int row, EditorGrid &grid, bool setEnable);
void Grid_Copy_Row(EditorGrid &grid, int row, RowClipboard &clip);
bool Grid_Paste_Row(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip,
                    const TextTable &texts);

// The same for grids with check-box cells.
void Grid_Delete_Row_Check(int row, EditorGrid &grid, bool setEnable);
void Grid_Insert_Row_Check(int row, EditorGrid &grid, bool setEnable);
void Grid_Copy_Row_Check(EditorGrid &grid, int row, RowClipboard &clip);
bool Grid_Paste_Row_Check(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip,
                          const TextTable &texts);

// Returns true when the key is swallowed.
bool Grid_Enter_Key(EditorGrid &grid, int key, const AppSettings &settings);
void Grid_DblClick_AutoSize(EditorGrid &grid, int row, int col, const AppSettings &settings);

// Header cells of data columns show hints[col - 1]; every other cell none.
QString gridHeaderHint(const QStringList &hints, int row, int col);
// The first blank key row when a later row holds text that OK would not save; else 0.
int unsavedRowsStart(const EditorGrid &grid, int keyColumn, bool checkCells);
// Click, double-click, key and hint handling that both editors share.
void wireEditorGrid(EditorGrid &grid, const AppSettings &settings, const QStringList &hints);
