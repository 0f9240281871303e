#include "tableeditor/TableEditor.h"

#include "core/Workspace.h"
#include "text/TextTable.h"
#include "tableeditor/EditorKeys.h"
#include "tableeditor/GridRows.h"
#include "widgets/Messages.h"
#include "tableeditor/SnapshotUndo.h"
#include "widgets/Buttons.h"
#include "widgets/WindowGeometry.h"

#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTableWidget>
#include <QUndoStack>

TableEditor::TableEditor(UiContext &ctx, const TableEditorSetup &setup, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_setup(setup), m_undo(new QUndoStack(this))
{}

TableEditor::~TableEditor()
{
    // The stack empties itself as it goes and must not look at a grid being torn down.
    m_undo->disconnect(this);
    // Nor may a cell left open, committed as the grid goes, reach a window already gone.
    if (m_grid)
        m_grid->disconnect(this);
}

void TableEditor::addShortcuts()
{
    addEditorKeys(*this, *m_undo, *m_frame.Btn_OK);
    connect(m_undo, &QUndoStack::indexChanged, this, [this] { setWindowModified(Is_Change()); });
}

void TableEditor::recordEdit()
{
    if (m_quiet)
        return;
    QStringList now = gridTexts();
    if (now == m_lastTexts)
        return;
    auto apply = [this](const QStringList &texts) { showGridTexts(texts); };
    m_undo->push(new SnapshotCommand<QStringList>(m_lastTexts, now, apply));
    // The stack's indexChanged marks the window.
    m_lastTexts = std::move(now);
}

void TableEditor::showGridTexts(const QStringList &texts)
{
    m_quiet = true;
    qsizetype i = 0;
    for (int r = 1; r < m_grid->rowCount(); ++r) {
        for (int c = 1; c < m_grid->realColumnCount(); ++c, ++i) {
            if (m_grid->hasCheckBox(c, r))
                m_grid->setChecked(c, r, texts[i] == QLatin1String("Y"));
            else
                m_grid->setCells(c, r, texts[i]);
        }
    }
    m_quiet = false;
    m_lastTexts = texts;
}

void TableEditor::buildFrame(EditorGrid *grid)
{
    m_grid = grid;
    wireEditorGrid(*m_grid, m_ctx.ws.Settings, Hint_List);
    EditorActions actions;
    actions.ok = [this] { Btn_OKClick(); };
    actions.deleteRow = [this] { Btn_DelRowClick(); };
    actions.insertRow = [this] { Btn_InsRowClick(); };
    actions.copyRow = [this] { Btn_CopyRowClick(); };
    actions.pasteRow = [this] { Btn_PasteRowClick(); };
    m_frame = buildEditorFrame(*this, *m_grid, actions, m_setup.clientSize);
    addShortcuts();
    connect(m_grid, &EditorGrid::edited, this, &TableEditor::recordEdit);
}

void TableEditor::setFrameTexts()
{
    setEditorFrameTexts(*this, m_frame, m_ctx.texts, m_setup.textBlock);
    // A table has no label of its own: the subtitle says what it lists.
    m_grid->table()->setAccessibleName(m_frame.L_SW_Desc->text());
}

void TableEditor::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    restoreWindowGeometry(this, m_ctx.ws.Settings.WindowGeometry, m_setup.clientSize);
    if (m_startRow > 0)
        m_grid->setCurrent(fieldColumn(m_startField), m_startRow);
    m_startRow = 0;
    // The window gives the focus back to what had it when it closed (often a button).
    m_grid->table()->setFocus(Qt::OtherFocusReason);
}

void TableEditor::showCellAtNextShow(int row, const QString &field)
{
    m_startRow = row;
    m_startField = field;
}

void TableEditor::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        rememberWindowGeometry(this, m_ctx.ws.Settings.WindowGeometry);
    // A cell left open must not carry its text into the next showing.
    if (QWidget *focus = focusWidget(); focus && m_grid->table()->viewport()->isAncestorOf(focus))
        m_grid->table()->setFocus(Qt::OtherFocusReason);
}

void TableEditor::FormShow()
{
    m_quiet = true;
    clearRows();
    Do_Copy = false;
    m_conf = Configuration();
    const FileResult loaded = loadConfigurationFile(m_conf, m_ctx.ws, m_setup.file);
    if (loaded.ok)
        showFileRows();
    m_quiet = false;
    m_shownTexts = gridTexts();
    m_lastTexts = m_shownTexts;
    m_undo->clear();
    setWindowModified(false);
    m_grid->showFromTop();
    if (!loaded.ok)
        Messages::showError(this, loaded.error);
}

void TableEditor::reject()
{
    if (confirmDiscardEdits(this, m_ctx.texts, Is_Change()))
        QDialog::reject();
}

QStringList TableEditor::gridTexts() const
{
    QStringList texts;
    for (int r = 1; r < m_grid->rowCount(); ++r) {
        for (int c = 1; c < m_grid->realColumnCount(); ++c) {
            if (m_grid->hasCheckBox(c, r))
                texts << (m_grid->checked(c, r) ? QStringLiteral("Y") : QStringLiteral("N"));
            else
                texts << m_grid->cells(c, r);
        }
    }
    return texts;
}

void TableEditor::Btn_OKClick()
{
    if (!confirmUnsavedRows(this, m_ctx.texts, m_setup.unsavedQuestion,
                            unsavedRowsStart(*m_grid, 2, m_setup.checkCells)))
        return;
    if (!Controllo_dati())
        return;
    saveOnOk(
        *this, m_ctx.texts, m_conf, m_setup.file, [&](WhenChanged when) { return saveRows(when); },
        [this] { FormShow(); });
}

void TableEditor::Btn_DelRowClick()
{
    GridEdits edits(*m_grid);
    const int row = m_grid->currentRow();
    if (row < 1 || !confirmDeleteRow(this, m_ctx.texts, m_setup.deleteQuestion, row))
        return;
    if (m_setup.checkCells)
        Grid_Delete_Row_Check(row, *m_grid, true);
    else
        Grid_Delete_Row(row, *m_grid);
}

void TableEditor::Btn_InsRowClick()
{
    GridEdits edits(*m_grid);
    if (m_setup.checkCells)
        Grid_Insert_Row_Check(m_grid->currentRow(), *m_grid, true);
    else
        Grid_Insert_Row(m_grid->currentRow(), *m_grid, true);
}

void TableEditor::Btn_CopyRowClick()
{
    const int row = m_grid->currentRow();
    if (row < 1)
        return;
    if (m_setup.checkCells)
        Grid_Copy_Row_Check(*m_grid, row, m_ctx.clipboard);
    else
        Grid_Copy_Row(*m_grid, row, m_ctx.clipboard);
    Do_Copy = true;
}

void TableEditor::Btn_PasteRowClick()
{
    GridEdits edits(*m_grid);
    const int row = m_grid->currentRow();
    if (m_setup.checkCells)
        Grid_Paste_Row_Check(*m_grid, row, Do_Copy, m_ctx.clipboard, m_ctx.texts);
    else
        Grid_Paste_Row(*m_grid, row, Do_Copy, m_ctx.clipboard, m_ctx.texts);
}
