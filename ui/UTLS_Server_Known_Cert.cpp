/*
 * Edits the known certificates in a grid, with the current one decoded and shown whole in a pane
 * below. Rows come from m_conf through showRows and go back through tableRows to saveKnownCerts.
 * Import takes the same two steps but leaves m_conf alone, so imported rows are stored only by a
 * later save. Grid row 0 holds the headings, so list entry n stands in grid row n + 1.
 */
#include "ui/UTLS_Server_Known_Cert.h"

#include "core/Workspace.h"
#include "base/TextRules.h"
#include "core/CertificatePem.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "ui/CertificateDetails.h"
#include "ui/FileDialogs.h"
#include "widgets/Messages.h"
#include "widgets/Buttons.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {
// Used for both the window's design height and the pane's fixed height, which keeps the two in
// step.
constexpr int kDetailsHeight = 110;
} // namespace

// The design height adds up to 69 + 22 + 208 + 12 + 110 + 40 = 461. The order of the calls
// matters: Init_Table makes the grid that buildFrame takes, and Set_Lang comes last because it
// writes to the grid, both buttons and M_Pem.
TFTLS_Server_Known_Cert::TFTLS_Server_Known_Cert(UiContext &ctx, QWidget *parent)
    // One line a row, eight in sight, and the current one decoded and whole below them.
    : TableEditor(ctx,
                  {800, QSize(800, 69 + 22 + 8 * 26 + 12 + kDetailsHeight + 40), 821, 822, true,
                   ConfigurationFile::KnownCerts},
                  parent)
{
    setObjectName(QStringLiteral("TFTLS_Server_Known_Cert"));
    Init_Table();
    buildFrame(ASG);
    createDetails();
    Btn_ImportPem =
        createBandButton(m_frame.P_Title, QStringLiteral("Btn_ImportPem"), QStyle::SP_DialogOpenButton, 0);
    Btn_ExportPem =
        createBandButton(m_frame.P_Title, QStringLiteral("Btn_ExportPem"), QStyle::SP_DialogSaveButton, 0);
    placeTitleButtons(m_frame, {Btn_ImportPem, Btn_ExportPem});
    connect(Btn_ImportPem, &QPushButton::clicked, this, &TFTLS_Server_Known_Cert::Btn_ImportPemClick);
    connect(Btn_ExportPem, &QPushButton::clicked, this, &TFTLS_Server_Known_Cert::Btn_ExportPemClick);
    Set_Lang();
}

// Certificate files start beside the configuration, then where the last one was.
FileDialogs::Place TFTLS_Server_Known_Cert::pemPlace(const QString &name) const
{
    return {QStringLiteral("certificate-pem"), m_ctx.ws.ProjectDir, name};
}

// The rules of import-cert, but into the grid: every file read before any row
// changes; a duplicate or the eleventh row refuses them all.
void TFTLS_Server_Known_Cert::Btn_ImportPemClick()
{
    const TextTable &t = m_ctx.texts;
    const QStringList paths = FileDialogs::openFileNames(this, t.text(1336), t.text(1339), pemPlace({}));
    // Taken from the grid and not from m_conf, so edits not yet saved are kept and count in the
    // import.
    QList<TKnown_Cert_Row> rows = tableRows();
    CertificateImport import;
    for (const QString &path : paths) {
        const Result<QByteArray> bytes = readChosenFile(path);
        if (!bytes.ok)
            return Messages::showError(this, bytes.error);
        // The import gathers over all chosen files. Returning here drops it whole, with the grid
        // still untouched.
        if (const FileResult r = addPemFile(import, bytes.value, rows); !r.ok)
            return showChosenFileError(this, path, r.error);
    }
    // Also the way out when no file was chosen: the loop never ran and the count is still 0.
    if (import.count == 0)
        return;
    // The state to compare with afterwards, since appendImport changes rows in place.
    const QList<TKnown_Cert_Row> before = rows;
    if (const FileResult r = appendImport(rows, import); !r.ok)
        return Messages::showError(this, r.error);
    {
        // The braces end the life of edits before the rows are selected and the message appears.
        GridEdits edits(*ASG);
        showRows(rows);
    }
    // New rows may land below the visible part: they are shown chosen, and counted.
    int first = 0, last = 0;
    // Finds the first and last changed rows, counted from 1 as in the grid. If entries 2 and 3
    // were filled, first is 3 and last is 4, and the message counts 4 - 3 + 1 = 2. The size test
    // comes first so that before is not read past its end.
    for (int n = 0; n < rows.size(); ++n)
        if (n >= before.size() || rows[n] != before[n]) {
            // 0 means none found yet, which no data row can be mistaken for.
            first = first ? first : n + 1;
            last = n + 1;
        }
    if (!first)
        return;
    ASG->showRows(first, last);
    Messages::showInformation(
        this, tx(3400, {QString::number(last - first + 1), QString::number(first), QString::number(last)}));
}

void TFTLS_Server_Known_Cert::Btn_ExportPemClick()
{
    const TextTable &t = m_ctx.texts;
    const int row = ASG->currentRow();
    // Row 0 is the heading and no current row is below it, so either case leaves the text empty.
    const QString certificate = row >= 1 ? ASG->cells(2, row) : QString();
    if (isBlankLow(certificate))
        return Messages::showError(this, t.text(1340));
    const QString path = FileDialogs::saveFileName(this, t.text(1338), t.text(1339),
                                                   pemPlace(knownCertFileName(row, ASG->cells(3, row))));
    if (path.isEmpty())
        return;
    // Exactly as the list holds it, as export-certs writes it.
    if (const FileResult w = writeChosenFile(path, certificate.toUtf8()); !w.ok)
        Messages::showError(this, w.error);
}

void TFTLS_Server_Known_Cert::Init_Table()
{
    // One row more than the list holds, for the headings.
    ASG = new EditorGrid(4, kKnownCertRows + 1, this);
    ASG->setObjectName(QStringLiteral("ASG"));
    ASG->setHeaderHeight(22);
    ASG->setDataRowHeight(26);
    // Eight rows in sight: the system's three per notch would skip past most of them.
    ASG->setRowsPerWheelNotch(1);
    // Together 750 of the 800 pixels of the design width.
    const int widths[] = {40, 50, 500, 160};
    for (int c = 0; c < 4; ++c)
        ASG->setColumnWidth(c, widths[c]);
    ASG->setColumnColour(1, QColor(0xFF, 0xD8, 0xB0));
    ASG->setColumnColour(2, QColor(0xE0, 0xFA, 0xFE));
    ASG->setColumnColour(3, QColor(0xFF, 0xFF, 0xFF));
    ASG->setColumnAlignment(1, Qt::AlignCenter);
    // PEM text spans several lines, which a one-line editor could not hold.
    ASG->setColumnEditor(2, EditorGrid::CellEditor::MultiLineText);
    ASG->setColumnAlignment(3, Qt::AlignLeft | Qt::AlignTop);
    // Starts at 1 to leave the heading without a box. tableRows and showRows use these boxes as
    // the Enable flag.
    for (int r = 1; r < ASG->rowCount(); ++r)
        ASG->addCheckBox(1, r, false);
}

void TFTLS_Server_Known_Cert::createDetails()
{
    auto *pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("P_Details"));
    pane->setFixedHeight(kDetailsHeight);
    auto *row = new QHBoxLayout(pane);
    row->setContentsMargins(16, 6, 16, 6);
    L_Details = new CertificateDetails(m_ctx.texts, pane);
    M_Pem = new QPlainTextEdit(pane);
    M_Pem->setObjectName(QStringLiteral("M_Pem"));
    M_Pem->setReadOnly(true);
    M_Pem->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Pem->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab moves on from it: its text is changed in the grid's cell.
    M_Pem->setTabChangesFocus(true);
    // The decoded details and the PEM text share the width 3 to 2.
    row->addWidget(L_Details, 3);
    row->addWidget(M_Pem, 2);
    // Between the grid and the buttons.
    static_cast<QBoxLayout *>(layout())->insertWidget(2, pane);
    // A certificate cell's hint says whose it is and until when.
    ASG->onGetHint = [this, own = ASG->onGetHint](int row, int col) {
        if (row >= 1 && col == 2)
            if (QString summary =
                    certificateSummary(m_ctx.texts, ASG->cells(2, row), QDateTime::currentDateTimeUtc());
                !summary.isEmpty())
                return summary;
        // Reached for other cells and for a certificate without a summary. The grid's earlier
        // handler was copied into own before being replaced, and may be unset.
        return own ? own(row, col) : QString();
    };
    // A row a line: its certificate by subject and end, decoded once for each text.
    ASG->onGetDisplay = [this](int row, int col) {
        const QString pem = ASG->cells(col, row);
        auto it = m_lines.find(pem);
        if (it == m_lines.end()) {
            // Bounds the cache, which would otherwise keep a line for each text ever shown. With
            // 10 rows the limit is 40: the 41st text still goes in, and the next new one empties
            // the cache first. Clearing makes the iterator invalid, but the insert below assigns
            // it afresh.
            if (m_lines.size() > 4 * kKnownCertRows)
                m_lines.clear();
            it = m_lines.insert(pem, certificateLine(m_ctx.texts, pem, QDateTime::currentDateTimeUtc()));
        }
        return *it;
    };
    // Two signals are needed: one for moving to another cell, the other for a change to the text
    // while the current cell stays the same.
    connect(ASG->table(), &QTableWidget::currentCellChanged, this, &TFTLS_Server_Known_Cert::showDetails);
    connect(ASG, &EditorGrid::edited, this, &TFTLS_Server_Known_Cert::showDetails);
}

void TFTLS_Server_Known_Cert::showDetails()
{
    const int row = ASG->currentRow();
    const QString pem = row >= 1 ? ASG->cells(2, row) : QString();
    L_Details->showCertificate(pem);
    // Setting the text anew would lose the reader's scroll position and selection, even on a move
    // within the same row.
    if (M_Pem->toPlainText() != pem)
        M_Pem->setPlainText(pem);
}

// Can be called again after a language switch: it replaces texts and creates no widgets.
void TFTLS_Server_Known_Cert::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setFrameTexts();
    // The heading texts are numbered in column order, 814 for column 0 to 817 for column 3.
    for (int c = 0; c < 4; ++c)
        ASG->setCells(c, 0, t.text(814 + c));
    // Without this a second call would add the three hints again.
    Hint_List.clear();
    for (int i = 818; i <= 820; ++i)
        Hint_List.append(t.text(i));
    Btn_ImportPem->setText(t.text(1335));
    Btn_ImportPem->setToolTip(t.text(1336));
    Btn_ExportPem->setText(t.text(1337));
    Btn_ExportPem->setToolTip(t.text(1338));
    M_Pem->setAccessibleName(t.text(3601));
}

void TFTLS_Server_Known_Cert::clearRows()
{
    // Blanks the grid only; m_conf keeps its rows.
    showRows(QList<TKnown_Cert_Row>(kKnownCertRows));
}

void TFTLS_Server_Known_Cert::showFileRows()
{
    showRows(m_conf.knownCerts);
}

FileResult TFTLS_Server_Known_Cert::saveRows(WhenChanged when)
{
    // Blank rows are passed along too, so each entry keeps its position.
    return saveKnownCerts(m_conf, tableRows(), when);
}

// The result has one entry for each data row, filled or not.
QList<TKnown_Cert_Row> TFTLS_Server_Known_Cert::tableRows() const
{
    QList<TKnown_Cert_Row> rows;
    for (int r = 1; r < ASG->rowCount(); ++r)
        rows.append({ASG->checked(1, r), ASG->cells(2, r), ASG->cells(3, r)});
    return rows;
}

// Writes every data row, so nothing of the former content remains. With a list of three, grid row
// 3 takes rows[2] and row 4 onwards a default row.
void TFTLS_Server_Known_Cert::showRows(const QList<TKnown_Cert_Row> &rows)
{
    for (int r = 1; r < ASG->rowCount(); ++r) {
        const TKnown_Cert_Row row = r <= rows.size() ? rows[r - 1] : TKnown_Cert_Row();
        ASG->setChecked(1, r, row.Enable);
        ASG->setCells(2, r, row.Certificate);
        ASG->setCells(3, r, row.Mnemonic);
    }
}
