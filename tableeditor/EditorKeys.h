#pragma once

class QPushButton;
class QUndoStack;
class QWidget;

// The editors' keys: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+S and
// Ctrl+Enter press OK. The actions belong to the window.
void addEditorKeys(QWidget &window, QUndoStack &undo, QPushButton &ok);
