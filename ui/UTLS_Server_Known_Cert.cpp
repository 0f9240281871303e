#include "ui/UTLS_Server_Known_Cert.h"

#include "core/Workspace.h"
#include "text/TextTable.h"

TFTLS_Server_Known_Cert::TFTLS_Server_Known_Cert(UiContext &ctx, QWidget *parent)
    : TableEditor(ctx, {800, QSize(800, 337), 821, 822, true}, parent)
{
    setObjectName(QStringLiteral("TFTLS_Server_Known_Cert"));
    Init_Table();
    buildFrame(ASG);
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
    setFrameTexts();
    for (int c = 0; c < 4; ++c)
        ASG->setCells(c, 0, t.text(814 + c));
    Hint_List.clear();
    for (int i = 818; i <= 820; ++i)
        Hint_List.append(t.text(i));
}

void TFTLS_Server_Known_Cert::clearRows()
{
    showRows(QList<TKnown_Cert_Row>(kKnownCertRows));
}

FileResult TFTLS_Server_Known_Cert::loadRows()
{
    QList<TKnown_Cert_Row> rows;
    const FileResult loaded = loadKnownCertList(m_ctx.ws.TLSKnownCertFile, rows);
    if (loaded.ok)
        showRows(rows);
    return loaded;
}

FileResult TFTLS_Server_Known_Cert::saveRows()
{
    return saveKnownCertList(m_ctx.ws.TLSKnownCertFile, tableRows());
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
