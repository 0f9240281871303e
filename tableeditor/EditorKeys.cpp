/*
 * Gives the window undo, redo and OK shortcuts as actions, with the undo stack supplying the first
 * two.
 */
#include "tableeditor/EditorKeys.h"

#include <QAction>
#include <QPushButton>
#include <QUndoStack>
#include <QWidget>

void addEditorKeys(QWidget &window, QUndoStack &undo, QPushButton &ok)
{
    QAction *undoAction = undo.createUndoAction(&window);
    undoAction->setShortcuts(QKeySequence::Undo);
    QAction *redoAction = undo.createRedoAction(&window);
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    auto *okAction = new QAction(&window);
    okAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_Return),
                            QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // The button is also the connection's context, so the lambda is never called with a reference
    // to a destroyed button.
    QObject::connect(okAction, &QAction::triggered, &ok, [&ok] {
        // Leaving a field or an open cell commits what it holds, as a click on OK would.
        ok.setFocus(Qt::ShortcutFocusReason);
        // A disabled button ignores click(), so the keys obey its enabled state too.
        ok.click();
    });
    window.addActions({undoAction, redoAction, okAction});
}
