#pragma once

#include <QString>

class EditorGrid;
class QStyledItemDelegate;

// The first lines of a text, each cut after maxChars characters: what a cell can show.
QString cellPreview(const QString &text, int maxLines, int maxChars);

bool isEnterKey(int key);

// Draws and edits the grid's cells by their column's kind; owned by the grid.
QStyledItemDelegate *createGridDelegate(EditorGrid *grid);
