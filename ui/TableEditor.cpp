#include "ui/TableEditor.h"

#include "core/ConfigurationLock.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "ui/GridRows.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QShowEvent>
#include <QTableWidget>

TableEditor::TableEditor(UiContext &ctx, const TableEditorSpec &spec, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_spec(spec)
{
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
    m_frame = buildEditorFrame(*this, *m_grid, actions, m_spec.clientSize);
}

void TableEditor::setFrameTexts()
{
    setEditorFrameTexts(*this, m_frame, m_ctx.texts, m_spec.textBlock);
}

void TableEditor::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    fitToScreen(this, size());
    centreOnScreen(this);
    // The window gives the focus back to what had it when it closed (often a button).
    m_grid->table()->setFocus(Qt::OtherFocusReason);
}

void TableEditor::FormShow()
{
    clearRows();
    Do_Copy = false;
    const FileResult loaded = loadRows();
    m_shownTexts = gridTexts();
    m_grid->showFromTop();
    if (!loaded.ok)
        Messages::showError(this, loaded.error);
}

void TableEditor::reject()
{
    if (confirmDiscardEdits(this, m_ctx.texts, Is_Change()))
        QDialog::reject();
}

// Row 0 and column 0 are left out. The row-by-row order is a contract with showGridTexts.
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
    if (!confirmUnsavedRows(this, m_ctx.texts, m_spec.unsavedQuestion,
                            unsavedRowsStart(*m_grid, 2, m_spec.checkCells)))
        return;
    if (!Controllo_dati())
        return;
    const FileResult saved = withConfigurationLock(m_ctx.ws.ProjectDir, [&] { return saveRows(); });
    if (!saved.ok) {
        Messages::showError(this, saved.error);
        return;
    }
    accept();
}

void TableEditor::Btn_DelRowClick()
{
    const int row = m_grid->currentRow();
    if (row < 1 || !confirmDeleteRow(this, m_ctx.texts, m_spec.deleteQuestion, row))
        return;
    if (m_spec.checkCells)
        Grid_Delete_Row_Check(row, *m_grid, true);
    else
        Grid_Delete_Row(row, *m_grid);
}

void TableEditor::Btn_InsRowClick()
{
    if (m_spec.checkCells)
        Grid_Insert_Row_Check(m_grid->currentRow(), *m_grid, true);
    else
        Grid_Insert_Row(m_grid->currentRow(), *m_grid, true);
}

void TableEditor::Btn_CopyRowClick()
{
    const int row = m_grid->currentRow();
    if (row < 1)
        return;
    if (m_spec.checkCells)
        Grid_Copy_Row_Check(*m_grid, row, m_ctx.clipboard);
    else
        Grid_Copy_Row(*m_grid, row, m_ctx.clipboard);
    Do_Copy = true;
}

void TableEditor::Btn_PasteRowClick()
{
    const int row = m_grid->currentRow();
    if (m_spec.checkCells)
        Grid_Paste_Row_Check(*m_grid, row, Do_Copy, m_ctx.clipboard, m_ctx.texts);
    else
        Grid_Paste_Row(*m_grid, row, Do_Copy, m_ctx.clipboard, m_ctx.texts);
}
