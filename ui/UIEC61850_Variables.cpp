/*
 * Edits the IEC 61850 variables as rows of strings in a grid, with a map of the bytes they occupy
 * beneath it. The table in columns() ties each grid column to a field of the row, and loading,
 * saving, headers, hints and rule marks go through it. Unsaved values live in the grid:
 * tableRows() reads them out whenever the map, the rule check, the export or the save needs them.
 * Edits ask for one queued updateMap(), while typing in an open cell goes straight to
 * previewTyped().
 */
#include "ui/UIEC61850_Variables.h"

#include "core/Validation.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "core/VariableCsv.h"
#include "lint/VariableLint.h"
#include "ui/FileDialogs.h"
#include "tableeditor/ByteMapPane.h"
#include "widgets/Messages.h"
#include "widgets/Buttons.h"
#include "ui/ErrorMarks.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableWidget>

namespace {

using Cell = EditorGrid::CellEditor;

struct Column
{
    // A pointer to the row's member, so that one loop can read or write any column.
    QString TIEC61850_Var_Row::*field;
    int header;
    int hint;
    Cell editor;
    QStringList choices;
    int width;
    QRgb colour;
};

// Columns 1 to 12 in grid order; column 0 is the row number.
const QList<Column> &columns()
{
    // Grid column c is entry c - 1: Position, entry 5, is grid column 6. A new entry also needs a
    // wider grid in FormCreate(), where the count of 13 is fixed.
    static const QList<Column> list = {
        {&TIEC61850_Var_Row::Enable, 915, 922, Cell::CheckText, {}, 50, 0xFFD8B0},
        {&TIEC61850_Var_Row::Name, 916, 923, Cell::Text, {}, 250, 0xE0FAFE},
        {&TIEC61850_Var_Row::Type, 917, 924, Cell::List, {"Int", "Float", "Digital (Bit)"}, 80, 0xA8FFA8},
        {&TIEC61850_Var_Row::Length, 918, 925, Cell::Text, {}, 65, 0xA8FFA8},
        {&TIEC61850_Var_Row::ReadOnly, 919, 926, Cell::CheckText, {}, 65, 0xFFFFA8},
        {&TIEC61850_Var_Row::Position, 920, 927, Cell::Text, {}, 80, 0xFCD6F4},
        {&TIEC61850_Var_Row::StartBit,
         932,
         935,
         Cell::List,
         {"0", "1", "2", "3", "4", "5", "6", "7"},
         60,
         0xFCD6F4},
        {&TIEC61850_Var_Row::Conversion,
         933,
         936,
         Cell::List,
         {"None", "Int to Float", "Float to Int"},
         75,
         0xD5D5FF},
        {&TIEC61850_Var_Row::MultiplicationFactor, 934, 937, Cell::EditableList, {"None"}, 75, 0xD5D5FF},
        {&TIEC61850_Var_Row::Swap, 942, 944, Cell::CheckText, {}, 45, 0xD5D5FF},
        {&TIEC61850_Var_Row::SwapWord, 943, 945, Cell::CheckText, {}, 80, 0xD5D5FF},
        {&TIEC61850_Var_Row::Mnemonic, 921, 928, Cell::Text, {}, 128, 0xFFFFFF},
    };
    return list;
}

QList<TIEC61850_Var_Row> resetRows()
{
    TIEC61850_Var_Row row;
    row.Enable = QStringLiteral("Y");
    return QList<TIEC61850_Var_Row>(kVariableRows, row);
}

} // namespace

TFIEC61850_Variables::TFIEC61850_Variables(UiContext &ctx, QWidget *parent)
    // The grid's height as before, and the byte map under it.
    : TableEditor(
        ctx,
        {900, QSize(1155, 337 + ByteMapPane::fullHeight()), 931, 946, false, ConfigurationFile::Variables},
        parent)
{
    setObjectName(QStringLiteral("TFIEC61850_Variables"));
    FormCreate();
}

void TFIEC61850_Variables::FormCreate()
{
    // Twelve variable columns and the row number, and one row more than there are variables, for
    // the headers in row 0.
    ACG = new EditorGrid(13, kVariableRows + 1, this);
    ACG->setObjectName(QStringLiteral("ACG"));
    ACG->setColumnWidth(0, 40);
    ACG->setHeaderHeight(22);
    ACG->setDataRowHeight(22);
    for (int c = 1; c <= columns().size(); ++c) {
        const Column &column = columns()[c - 1];
        ACG->setColumnEditor(c, column.editor, column.choices);
        ACG->setColumnWidth(c, column.width);
        ACG->setColumnColour(c, QColor::fromRgb(column.colour));
        if (column.editor == Cell::CheckText)
            ACG->setColumnAlignment(c, Qt::AlignCenter);
    }
    // The order matters from here: createByteMap() and createExchangeButtons() put buttons on the
    // panels of m_frame, which buildFrame() must have made, and Set_Lang() sets texts on all of
    // these controls.
    buildFrame(ACG);
    m_marks = new CellMarks(*ACG);
    createByteMap();
    createExchangeButtons();
    Set_Lang();
}

void TFIEC61850_Variables::createExchangeButtons()
{
    Btn_ImportCsv =
        createBandButton(m_frame.P_Title, QStringLiteral("Btn_ImportCsv"), QStyle::SP_DialogOpenButton, 0);
    Btn_ExportCsv =
        createBandButton(m_frame.P_Title, QStringLiteral("Btn_ExportCsv"), QStyle::SP_DialogSaveButton, 0);
    placeTitleButtons(m_frame, {Btn_ImportCsv, Btn_ExportCsv});
    connect(Btn_ImportCsv, &QPushButton::clicked, this, &TFIEC61850_Variables::Btn_ImportCsvClick);
    connect(Btn_ExportCsv, &QPushButton::clicked, this, &TFIEC61850_Variables::Btn_ExportCsvClick);
}

// The variables' exchange files start beside the configuration, then where the last one was.
FileDialogs::Place TFIEC61850_Variables::csvPlace(const QString &name) const
{
    return {QStringLiteral("variables-csv"), m_ctx.ws.ProjectDir, name};
}

// The rules of import-variables, but into the grid: OK saves, Cancel drops, Undo takes it back.
void TFIEC61850_Variables::Btn_ImportCsvClick()
{
    const TextTable &t = m_ctx.texts;
    const QString path = FileDialogs::openFileName(this, t.text(1331), t.text(1334), csvPlace({}));
    if (path.isEmpty())
        return;
    const Result<QByteArray> bytes = readChosenFile(path);
    if (!bytes.ok)
        return Messages::showError(this, bytes.error);
    // The whole file is checked before a cell is touched, so a refused one leaves the grid as it
    // was.
    const Result<CsvVariables> read = checkedVariablesFromCsv(bytes.value, t);
    if (!read.ok)
        return showChosenFileError(this, path, read.error);
    // Stays alive to the end of the function, so that the cells showRows() writes fall within it.
    // Rows the file does not have are reset, not kept.
    GridEdits edits(*ACG);
    showRows(read.value.rows);
}

void TFIEC61850_Variables::Btn_ExportCsvClick()
{
    const TextTable &t = m_ctx.texts;
    const QString path = FileDialogs::saveFileName(
        this, t.text(1333), t.text(1334), csvPlace(m_ctx.ws.ProjectName + QStringLiteral("-variables.csv")));
    if (path.isEmpty())
        return;
    // The rows come from the grid, so changes not yet saved are exported too, and broken rules do
    // not stop it.
    if (const FileResult w = writeChosenFile(path, variablesToCsv(tableRows())); !w.ok)
        Messages::showError(this, w.error);
}

void TFIEC61850_Variables::createByteMap()
{
    P_ByteMap = new ByteMapPane(m_ctx.texts, this);
    // Between the grid and the buttons.
    static_cast<QBoxLayout *>(layout())->insertWidget(2, P_ByteMap);
    Btn_Map =
        createBandButton(m_frame.P_Button, QStringLiteral("Btn_Map"), QStyle::SP_FileDialogContentsView, 724);
    Btn_Map->setCheckable(true);
    Btn_Map->setChecked(true);
    connect(Btn_Map, &QPushButton::toggled, P_ByteMap, &QWidget::setVisible);
    connect(ACG, &EditorGrid::edited, this, &TFIEC61850_Variables::scheduleMapUpdate);
    // The table counts data rows from 0, the map and the grid from 1: table row 0 is map row 1,
    // and no current cell, -1, becomes 0.
    connect(ACG->table(), &QTableWidget::currentCellChanged, P_ByteMap,
            [this](int row) { P_ByteMap->setCurrentRow(row + 1); });
    connect(P_ByteMap, &ByteMapPane::rowClicked, this, [this](int row) {
        ACG->selectRow(row);
        ACG->table()->setFocus(Qt::MouseFocusReason);
    });
    createFindBox();
    // A cell being typed into shows on the map before it is committed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Cell editors come and go, so each is caught as it takes the focus. When the focus leaves
        // the application, now is null and so is the result of the cast.
        auto *edit = qobject_cast<QLineEdit *>(now);
        // An editable list can take the focus itself, while the typing signals come from the line
        // edit inside it.
        if (auto *list = qobject_cast<QComboBox *>(now); list && list->isEditable())
            edit = list->lineEdit();
        if (!edit || !ACG->table()->viewport()->isAncestorOf(edit))
            return;
        // An editor can take the focus more than once; without the unique connection each time
        // would add another call per key. Unique connections need a member function, not a lambda.
        connect(edit, &QLineEdit::textEdited, this, &TFIEC61850_Variables::previewTyped,
                Qt::UniqueConnection);
        // A cell left without taking the text shows what it holds again.
        connect(edit, &QLineEdit::editingFinished, this, &TFIEC61850_Variables::scheduleMapUpdate,
                Qt::UniqueConnection);
    });
}

void TFIEC61850_Variables::createFindBox()
{
    E_FindByte = new QLineEdit(m_frame.P_Button);
    E_FindByte->setObjectName(QStringLiteral("E_FindByte"));
    E_FindByte->setGeometry(846, 8, 150, 24);
    E_FindByte->setClearButtonEnabled(true);
    connect(Btn_Map, &QPushButton::toggled, E_FindByte, &QWidget::setVisible);
    connect(E_FindByte, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The text is tried both ways: "12" outlines byte 12 and is also passed to findRow(),
        // while "pump" is no number, gives -1 and is only searched for. Without a hit the grid
        // stays on its row.
        bool number = false;
        const int byte = text.trimmed().toInt(&number);
        P_ByteMap->setFoundByte(number ? byte : -1);
        if (const int row = P_ByteMap->findRow(text); row > 0)
            ACG->selectRow(row);
    });
    // Enter takes the user to the row found.
    connect(E_FindByte, &QLineEdit::returnPressed, this, [this] {
        if (P_ByteMap->findRow(E_FindByte->text()) > 0)
            ACG->table()->setFocus(Qt::OtherFocusReason);
    });
}

void TFIEC61850_Variables::previewTyped(const QString &text)
{
    const int row = ACG->currentRow();
    const int col = ACG->realColumn(ACG->currentColumn());
    if (row < 1 || col < 1 || col > columns().size())
        return;
    // The text goes into a copy of the rows and not into the grid: typing 12 in column 6 of row 3
    // sets Position of rows[2].
    QList<TIEC61850_Var_Row> rows = tableRows();
    rows[row - 1].*columns()[col - 1].field = text;
    P_ByteMap->setVariables(lintVariablesOfRows(rows));
    // The open cell covers its frame: the typing itself is framed while it breaks a rule.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit)
        return;
    // If the cell breaks several rules, the last finding is the one shown; an empty text takes
    // frame and tooltip away again.
    QString broken;
    for (const ValidationFinding &f : variableFindings(rows))
        if (f.row == row && fieldColumn(f.field) == col)
            broken = validationFindingText(m_ctx.texts, f);
    edit->setStyleSheet(broken.isEmpty() ? QString()
                                         : QStringLiteral("QLineEdit { border: 2px solid #D00000; }"));
    edit->setToolTip(broken);
}

void TFIEC61850_Variables::showEvent(QShowEvent *event)
{
    TableEditor::showEvent(event);
    updateMap();
}

void TFIEC61850_Variables::scheduleMapUpdate()
{
    // exchange() returns the old value: the first call queues the update, and further calls return
    // here until updateMap() has cleared the flag.
    if (std::exchange(m_mapPending, true))
        return;
    QMetaObject::invokeMethod(this, &TFIEC61850_Variables::updateMap, Qt::QueuedConnection);
}

void TFIEC61850_Variables::updateMap()
{
    // Cleared first, so that an edit made during the update can queue the next one.
    m_mapPending = false;
    P_ByteMap->setVariables(lintVariablesOfRows(tableRows()));
    P_ByteMap->setCurrentRow(ACG->currentRow());
    markRuleBreaks();
}

void TFIEC61850_Variables::markRuleBreaks()
{
    QList<CellMark> marks;
    for (const ValidationFinding &f : variableFindings(tableRows()))
        marks.append({fieldColumn(f.field), f.row, validationFindingText(m_ctx.texts, f)});
    // The list is built anew each time, so a mended cell is no longer in it.
    m_marks->setMarks(marks);
}

void TFIEC61850_Variables::Set_Lang()
{
    const TextTable &t = m_ctx.texts;
    setFrameTexts();
    ACG->setCells(0, 0, t.text(914));
    for (int c = 1; c <= columns().size(); ++c)
        ACG->setCells(c, 0, t.text(columns()[c - 1].header));
    Hint_List.clear();
    for (const Column &column : columns())
        Hint_List.append(t.text(column.hint));
    E_FindByte->setPlaceholderText(t.text(3516));
    E_FindByte->setAccessibleName(t.text(3516));
    E_FindByte->setToolTip(t.text(3517));
    Btn_Map->setText(t.text(1323));
    Btn_Map->setToolTip(t.text(1324));
    Btn_ImportCsv->setText(t.text(1330));
    Btn_ImportCsv->setToolTip(t.text(1331));
    Btn_ExportCsv->setText(t.text(1332));
    Btn_ExportCsv->setToolTip(t.text(1333));
}

void TFIEC61850_Variables::clearRows()
{
    showRows(resetRows());
}

void TFIEC61850_Variables::showFileRows()
{
    showRows(m_conf.variables);
}

FileResult TFIEC61850_Variables::saveRows(WhenChanged when)
{
    return saveVariables(m_conf, tableRows(), when);
}

QList<TIEC61850_Var_Row> TFIEC61850_Variables::tableRows() const
{
    // One entry for each data row, blank ones included: rows[i] is grid row i + 1, which
    // previewTyped() and the row numbers of the findings rely on.
    QList<TIEC61850_Var_Row> rows;
    for (int r = 1; r < ACG->rowCount(); ++r) {
        TIEC61850_Var_Row row;
        for (int c = 1; c <= columns().size(); ++c)
            row.*columns()[c - 1].field = ACG->cells(c, r);
        rows.append(row);
    }
    return rows;
}

void TFIEC61850_Variables::showRows(const QList<TIEC61850_Var_Row> &rows)
{
    for (int r = 1; r < ACG->rowCount(); ++r) {
        // A list shorter than the grid is filled up: with 2 rows given, grid row 3 onward is
        // reset. Rows beyond the grid are dropped.
        const TIEC61850_Var_Row row = r <= rows.size() ? rows[r - 1] : resetRows().first();
        for (int c = 1; c <= columns().size(); ++c)
            ACG->setCells(c, r, row.*columns()[c - 1].field);
    }
}

int TFIEC61850_Variables::fieldColumn(const QString &field) const
{
    // A row holding its column numbers names them as the file names its attributes.
    TIEC61850_Var_Row numbered;
    // Each field gets its own column number as text, so Position holds "6"; the attribute list
    // then pairs the file's name for it with that number.
    for (int c = 1; c <= columns().size(); ++c)
        numbered.*columns()[c - 1].field = QString::number(c);
    for (const auto &[name, column] : variableRowAttributes(numbered))
        if (name == field)
            return column.toInt();
    // A field that matches no attribute leads to the Name column.
    return 2;
}

bool TFIEC61850_Variables::Controllo_dati()
{
    const QList<ValidationFinding> found = variableFindings(tableRows());
    if (found.isEmpty())
        return true;
    // The first failing rule is the one shown; then the user is taken to its cell.
    Messages::showError(this, validationFindingText(m_ctx.texts, found.first()));
    // Marked at once, as an update queued by the last edit may not have run yet.
    markRuleBreaks();
    ACG->setCurrent(fieldColumn(found.first().field), found.first().row);
    ACG->table()->setFocus(Qt::OtherFocusReason);
    return false;
}
