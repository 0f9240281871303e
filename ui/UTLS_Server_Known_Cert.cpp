#include "ui/UTLS_Server_Known_Cert.h"

#include "core/ConfigurationLock.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "ui/Messages.h"
#include "ui/Widgets.h"

#include <QShowEvent>

TFTLS_Server_Known_Cert::TFTLS_Server_Known_Cert(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFTLS_Server_Known_Cert"));
    FormCreate();
}

void TFTLS_Server_Known_Cert::FormCreate()
{
    Init_Table();
    wireEditorGrid(*ASG, m_ctx.ws.Settings, Hint_List);

    EditorActions actions;
    actions.ok = [this] { Btn_OKClick(); };
    actions.deleteRow = [this] { Btn_DelRowClick(); };
    actions.insertRow = [this] { Btn_InsRowClick(); };
    actions.copyRow = [this] { Btn_CopyRowClick(); };
    actions.pasteRow = [this] { Btn_PasteRowClick(); };
    m_frame = buildEditorFrame(*this, *ASG, actions, QSize(800, 337));
    Set_Lang();
}

void TFTLS_Server_Known_Cert::Init_Table()
{
    ASG = new EditorGrid(4, kKnownCertRows + 1, this);
    ASG->setObjectName(QStringLiteral("ASG"));
    ASG->setHeaderHeight(22);
    ASG->setDataRowHeight(60);
    // Rows are 60 high: the system's three per notch would skip past what is shown.
    ASG->setRowsPerWheelNotch(1);
    const int widths[] = {40, 50, 500, 160};
    for (int c = 0; c < 4; ++c)
        ASG->setColumnWidth(c, widths[c]);
    ASG->setColumnColour(1, QColor(0xFF, 0xD8, 0xB0));
    ASG->setColumnColour(2, QColor(0xE0, 0xFA, 0xFE));
    ASG->setColumnColour(3, QColor(0xFF, 0xFF, 0xFF));
    ASG->setColumnAlignment(1, Qt::AlignCenter);
    ASG->setColumnEditor(2, EditorGrid::CellEditor::MultiLineText);
    ASG->setColumnAlignment(3, Qt::AlignLeft | Qt::AlignTop);
    for (int r = 1; r < ASG->rowCount(); ++r)
        ASG->addCheckBox(1, r, false);
}

void TFTLS_Server_Known_Cert::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setEditorFrameTexts(*this, m_frame, t, 800);
    for (int c = 0; c < 4; ++c)
        ASG->setCells(c, 0, t.text(814 + c));
    Hint_List.clear();
    for (int i = 818; i <= 820; ++i)
        Hint_List.append(t.text(i));
}

void TFTLS_Server_Known_Cert::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

void TFTLS_Server_Known_Cert::FormShow()
{
    showRows(QList<TKnown_Cert_Row>(kKnownCertRows));
    Do_Copy = false;
    QList<TKnown_Cert_Row> rows;
    const FileResult loaded = loadKnownCertList(m_ctx.ws.TLSKnownCertFile, rows);
    if (loaded.ok)
        showRows(rows);
    m_shownRows = tableRows();
    ASG->showFromTop();
    if (!loaded.ok)
        Messages::showError(this, loaded.error);
}

void TFTLS_Server_Known_Cert::reject()
{
    if (confirmDiscardEdits(this, m_ctx.texts, Is_Change()))
        QDialog::reject();
}

QList<TKnown_Cert_Row> TFTLS_Server_Known_Cert::tableRows() const
{
    QList<TKnown_Cert_Row> rows;
    for (int r = 1; r < ASG->rowCount(); ++r)
        rows.append({ASG->checked(1, r), ASG->cells(2, r), ASG->cells(3, r)});
    return rows;
}

void TFTLS_Server_Known_Cert::showRows(const QList<TKnown_Cert_Row> &rows)
{
    for (int r = 1; r < ASG->rowCount(); ++r) {
        const TKnown_Cert_Row row = r <= rows.size() ? rows[r - 1] : TKnown_Cert_Row();
        ASG->setChecked(1, r, row.Enable);
        ASG->setCells(2, r, row.Certificate);
        ASG->setCells(3, r, row.Mnemonic);
    }
}

void TFTLS_Server_Known_Cert::Btn_OKClick()
{
    if (!confirmUnsavedRows(this, m_ctx.texts, 822, unsavedRowsStart(*ASG, 2, true)))
        return;
    if (!Controllo_dati())
        return;
    const FileResult saved = withConfigurationLock(
        m_ctx.ws.ProjectDir, [&] { return saveKnownCertList(m_ctx.ws.TLSKnownCertFile, tableRows()); });
    if (!saved.ok) {
        Messages::showError(this, saved.error);
        return;
    }
    accept();
}

void TFTLS_Server_Known_Cert::Btn_DelRowClick()
{
    const int row = ASG->currentRow();
    if (row >= 1 && confirmDeleteRow(this, m_ctx.texts, 821, row))
        Grid_Delete_Row_Check(row, *ASG, true);
}

void TFTLS_Server_Known_Cert::Btn_InsRowClick()
{
    Grid_Insert_Row_Check(ASG->currentRow(), *ASG, true);
}

void TFTLS_Server_Known_Cert::Btn_CopyRowClick()
{
    const int row = ASG->currentRow();
    if (row < 1)
        return;
    Grid_Copy_Row_Check(*ASG, row, m_ctx.clipboard);
    Do_Copy = true;
}

void TFTLS_Server_Known_Cert::Btn_PasteRowClick()
{
    Grid_Paste_Row_Check(*ASG, ASG->currentRow(), Do_Copy, m_ctx.clipboard, m_ctx.texts);
}
