/*
 * Wraps a QTableWidget in a grid whose row 0 is the header and whose column 0 holds the row
 * numbers; data cells start at 1,1, and item() converts to Qt's counting from 0. Column settings
 * such as editor kind, choices, colour and alignment sit in lists here, and the cells look them up
 * when the view asks for data. A changed cell ends in edited(), at once or, between beginEdits and
 * endEdits, once at the end. The event filter sees wheel, key, tool tip and corner paint events
 * before the table does. Callers mix two column countings: realColumn and displayedColumn convert
 * between all columns and the visible ones.
 */
#include "tableeditor/EditorGrid.h"

#include "tableeditor/GridDelegate.h"
#include "widgets/CaptionFit.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/ToolTips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Captions shrink to a readable size and are then cut with an ellipsis, never
// clipped at both ends as a centred text wider than its section would be.
// A header whose depth is fixed (the grid fixes both) takes it as its size hint: measuring every
// section's contents for it costs the first showing of an editor a tenth of its time.
class GridHeader : public QHeaderView
{
public:
    // A header view made by hand is not clickable, unlike those a table creates for itself, and
    // the click signals used by EditorGrid depend on it.
    GridHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
    {
        setSectionsClickable(true);
    }

    // Equal minimum and maximum mean that the depth was fixed, as setHeaderHeight and
    // setColumnWidth(0, ...) do; until then Qt measures the contents. The other dimension is the
    // length of all sections together.
    QSize sizeHint() const override
    {
        const bool across = orientation() == Qt::Horizontal;
        if (across ? minimumHeight() != maximumHeight() : minimumWidth() != maximumWidth())
            return QHeaderView::sizeHint();
        return across ? QSize(length(), maximumHeight()) : QSize(maximumWidth(), length());
    }
};

// Painting and the tool tip share shownCaption, so a hint can tell from its result whether the
// user sees the whole caption.
class FittingHeader : public GridHeader
{
public:
    explicit FittingHeader(QWidget *parent) : GridHeader(Qt::Horizontal, parent) {}

    QString caption(int logical) const
    {
        return model() ? model()->headerData(logical, orientation()).toString() : QString();
    }
    // The font is shrunk first and the text cut afterwards, measured in that smaller font. A
    // section 80 wide leaves 76 for the caption. The font is handed back because the text fits
    // only when drawn with it.
    QString shownCaption(int logical, QFont *shownFont = nullptr) const
    {
        const QString text = caption(logical);
        // A centred caption may reach into the style's margins; the section's edges stay clear.
        const int width = sectionSize(logical) - 4;
        const QFont fitted = fittedFont(font(), text, width);
        if (shownFont)
            *shownFont = fitted;
        return fittedText(fitted, text, width);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logical);
        option.rect = rect;
        QFont shownFont;
        // Replaced after initStyleOptionForIndex, which fills in the full caption and would
        // otherwise overwrite the fitted one.
        option.text = shownCaption(logical, &shownFont);
        // The style measures with the option's metrics but draws with the painter's font, so both
        // have to be the fitted one.
        option.fontMetrics = QFontMetrics(shownFont);
        painter->save();
        painter->setFont(shownFont);
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
    }
};

// Tab out of an open cell commits it and moves on as from a closed one: the
// next cell opens only when typed into, so the keys that follow move between
// cells rather than change a choice or a text cursor.
class GridTable : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;

protected:
    // Passing EditNextItem on would make the base class open the next cell. NoHint closes this one
    // only, and the move is then made by hand; at an invalid target the current cell stays.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        const bool next = hint == QAbstractItemDelegate::EditNextItem;
        if (!next && hint != QAbstractItemDelegate::EditPreviousItem)
            return QTableWidget::closeEditor(editor, hint);
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
        if (to.isValid())
            setCurrentIndex(to);
    }
};

// A cell of a text check-box column keeps "Y" or "N" as its text and tells its state as a
// check box does, so that assistive technology reads a ticked box rather than a letter; a
// multi-line cell (a whole certificate) is read out as its hint, not line by line.
class GridCell : public QTableWidgetItem
{
public:
    // The grid is not owned. The cell needs it because the column's settings are kept there and
    // not in the cells.
    explicit GridCell(const EditorGrid *grid) : m_grid(grid) {}

    bool checkText = false;

    // Answers some roles from the text or from the grid, so a change of a column's look or caption
    // needs no visit to its cells.
    QVariant data(int role) const override
    {
        // Anything but an exact "Y" counts as unticked, an empty cell included.
        if (role == Qt::CheckStateRole && checkText)
            return text() == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
        // Named by its column, not by the letter its state already says.
        if (role == Qt::AccessibleTextRole && checkText)
            return m_grid->cells(column() + 1, 0);
        if (role == Qt::AccessibleTextRole && m_grid->onGetHint
            && m_grid->editorKind(column() + 1) == EditorGrid::CellEditor::MultiLineText && !text().isEmpty())
            return m_grid->onGetHint(row() + 1, column() + 1);
        // A cell's own colour or alignment wins; the column's applies where the cell has none.
        if (role == Qt::BackgroundRole || role == Qt::TextAlignmentRole) {
            const QVariant own = QTableWidgetItem::data(role);
            return own.isValid() ? own : m_grid->columnLook(column() + 1, role);
        }
        return QTableWidgetItem::data(role);
    }
    // Ticking a text check box writes its letter and stores no check state, so text and box cannot
    // disagree.
    void setData(int role, const QVariant &value) override
    {
        if (role == Qt::CheckStateRole && checkText)
            return QTableWidgetItem::setData(
                Qt::EditRole, value.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N"));
        QTableWidgetItem::setData(role, value);
    }

private:
    const EditorGrid *m_grid;
};

// Qt tells a screen reader of a cell's new text but not of a box ticked or cleared.
void tellCheckChange(QTableWidget *table, QTableWidgetItem *cell)
{
    // Runs for any changed cell, so the cheap tests come before the accessible interfaces are
    // looked up.
    if (!QAccessible::isActive() || !(cell->flags() & Qt::ItemIsUserCheckable))
        return;
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(table);
    QAccessibleInterface *box = view && view->tableInterface()
                                    ? view->tableInterface()->cellAt(cell->row(), cell->column())
                                    : nullptr;
    if (!box)
        return;
    // This names the part of the state that changed, not its new value: it is true for a cleared
    // box as well.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(box, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// Both counts include the header row and the number column: 5 columns and 101 rows make a table of
// 4 by 100. The lists have an entry for column 0 too, so they are indexed by grid column without a
// shift.
EditorGrid::EditorGrid(int columns, int rows, QWidget *parent)
    : QWidget(parent), m_editors(columns, CellEditor::Text), m_choices(columns), m_backgrounds(columns),
      m_alignments(columns, int(Qt::AlignLeft | Qt::AlignVCenter))
{
    m_table = new GridTable(rows - 1, columns - 1, this);
    m_table->setObjectName(QStringLiteral("table"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    // shownHeader casts the horizontal header to FittingHeader, so no other kind may be put here.
    m_table->setHorizontalHeader(new FittingHeader(m_table));
    auto *numbers = new GridHeader(Qt::Vertical, m_table);
    numbers->setHighlightSections(true);
    m_table->setVerticalHeader(numbers);
    m_table->setItemDelegate(createGridDelegate(this));
    leaveWithCtrlTab(m_table);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    // The cells are all created now and as GridCell. setColumnEditor relies on this when it casts
    // an item without testing it.
    for (int r = 0; r < rows - 1; ++r) {
        m_table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < columns - 1; ++c) {
            auto *cell = new GridCell(this);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            m_table->setItem(r, c, cell);
        }
    }
    // cells() and setCells() use the header items without a null test, so they have to exist for
    // every column.
    for (int c = 0; c < columns - 1; ++c)
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem());

    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    // The header row is not a column selector, and auto-size has a setting of its own.
    QObject::disconnect(header, &QHeaderView::sectionPressed, m_table, nullptr);
    QObject::disconnect(header, &QHeaderView::sectionEntered, m_table, nullptr);
    QObject::disconnect(header, &QHeaderView::sectionHandleDoubleClicked, m_table, nullptr);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    connect(m_table, &QTableWidget::cellClicked, this, [this](int r, int c) {
        // Opened once the view has finished with the click.
        if (editorKind(c + 1) == CellEditor::List)
            QTimer::singleShot(0, this, [this] { openCurrentList(); });
        if (onClickCell)
            onClickCell(r + 1, c + 1);
    });
    // Changes made by the program arrive here as well as typed ones. While an edit bracket is open
    // they are only noted, and endEdits reports them.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *cell) {
        tellCheckChange(m_table, cell);
        if (m_editDepth > 0)
            m_editsChanged = true;
        else
            emit edited();
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (onDblClickCell)
            onDblClickCell(r + 1, c + 1);
    });
    // Clicks on the headers are reported in the same coordinates as cells: column 0 for a row
    // number and, below, row 0 for a caption.
    connect(m_table->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int r) {
        if (onClickCell)
            onClickCell(r + 1, 0);
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) {
        if (onClickCell)
            onClickCell(0, c + 1);
    });
    // A double click on the border between two sections counts as one on the caption, now that
    // Qt's own resizing is disconnected from it.
    auto headerDblClick = [this](int c) {
        if (onDblClickCell)
            onDblClickCell(0, c + 1);
    };
    connect(header, &QHeaderView::sectionDoubleClicked, this, headerDblClick);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, headerDblClick);

    // Qt offers no accessor for the corner button, so it is found as a child of the table; code
    // that uses it allows for null.
    m_corner = m_table->findChild<QAbstractButton *>();
    // Wheel and tool tip events go to the viewports, key presses to the table itself, hence the
    // filter on both.
    for (QObject *watched : {static_cast<QObject *>(m_table), static_cast<QObject *>(m_table->viewport()),
                             static_cast<QObject *>(header->viewport()),
                             static_cast<QObject *>(m_table->verticalHeader()->viewport())})
        watched->installEventFilter(this);
    if (m_corner)
        m_corner->installEventFilter(this);
    m_table->setCurrentCell(0, 0);
}

// Returns null for header cells and for positions beyond the table, so callers can use it as their
// range check.
QTableWidgetItem *EditorGrid::item(int col, int row) const
{
    if (col < 1 || row < 1)
        return nullptr;
    return m_table->item(row - 1, col - 1);
}

// Counts the header row: 100 data rows give 101, and the valid data rows are those from 1 to below
// this number.
int EditorGrid::rowCount() const
{
    return m_table->rowCount() + 1;
}

int EditorGrid::hiddenColumnCount() const
{
    int hidden = 0;
    for (int c = 0; c < m_table->columnCount(); ++c)
        hidden += m_table->isColumnHidden(c) ? 1 : 0;
    return hidden;
}

// Counts the number column as visible: 10 data columns with 3 hidden give 8.
int EditorGrid::visibleColumnCount() const
{
    return m_table->columnCount() + 1 - hiddenColumnCount();
}

// The headers are tried before the data cells because item() knows neither. A position past the
// last row or column gives an empty text.
QString EditorGrid::cells(int col, int row) const
{
    if (col == 0 && row == 0)
        return m_cornerText;
    if (row == 0)
        return col <= m_table->columnCount() ? m_table->horizontalHeaderItem(col - 1)->text() : QString();
    if (col == 0)
        return row < rowCount() ? m_table->verticalHeaderItem(row - 1)->text() : QString();
    QTableWidgetItem *cell = item(col, row);
    return cell ? cell->text() : QString();
}

// Writes outside the grid are ignored. A new text in a data cell reaches edited() through
// itemChanged, so filling a table belongs inside an edit bracket if it is to be reported once.
void EditorGrid::setCells(int col, int row, const QString &text)
{
    if (col == 0 && row == 0) {
        // The table has no place for a corner text. It is kept here and drawn by the event filter
        // on the repaint asked for below.
        m_cornerText = text;
        if (m_corner)
            m_corner->update();
    } else if (row == 0 && col <= m_table->columnCount()) {
        m_table->horizontalHeaderItem(col - 1)->setText(text);
    } else if (col == 0 && row < rowCount()) {
        m_table->verticalHeaderItem(row - 1)->setText(text);
    } else if (QTableWidgetItem *cell = item(col, row)) {
        cell->setText(text);
    }
}

// Taking away the editable flag leaves the box to be toggled and keeps a text editor, paste and
// Delete off the cell.
void EditorGrid::addCheckBox(int col, int row, bool on)
{
    QTableWidgetItem *cell = item(col, row);
    if (!cell)
        return;
    cell->setFlags((cell->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    cell->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Asks the base class on purpose: GridCell::data would report a state for text check boxes too.
// Those store none, so they do not count here, and checked() is false for them even at "Y".
bool EditorGrid::hasCheckBox(int col, int row) const
{
    QTableWidgetItem *cell = item(col, row);
    return cell && cell->QTableWidgetItem::data(Qt::CheckStateRole).isValid();
}

bool EditorGrid::checked(int col, int row) const
{
    return hasCheckBox(col, row) && item(col, row)->checkState() == Qt::Checked;
}

// The test matters because setting a state on a plain cell would give it a box.
void EditorGrid::setChecked(int col, int row, bool on)
{
    if (hasCheckBox(col, row))
        item(col, row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Takes a real column, not a displayed one. Kind and choices are looked up when needed, but the
// check-box flags live in the cells and are set row by row.
void EditorGrid::setColumnEditor(int col, CellEditor kind, const QStringList &choices)
{
    if (col < 1 || col >= m_editors.size())
        return;
    m_editors[col] = kind;
    m_choices[col] = choices;
    if (kind == CellEditor::MultiLineText)
        setColumnAlignment(col, Qt::AlignLeft | Qt::AlignTop);
    for (int r = 1; r < rowCount(); ++r) {
        QTableWidgetItem *cell = item(col, r);
        // A text check box toggles by click, never through a cell editor.
        const bool checkText = kind == CellEditor::CheckText;
        static_cast<GridCell *>(cell)->checkText = checkText;
        if (checkText)
            cell->setFlags((cell->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    }
}

// Columns out of range count as plain text, so callers need not check an index first.
EditorGrid::CellEditor EditorGrid::editorKind(int col) const
{
    return col >= 0 && col < m_editors.size() ? m_editors[col] : CellEditor::Text;
}

QStringList EditorGrid::choices(int col) const
{
    return col >= 0 && col < m_choices.size() ? m_choices[col] : QStringList();
}

// Counts visible columns until the wanted one. With column 2 of 5 hidden, displayed 2 is real 3,
// and displayed 5 gives -1 because only four are shown.
int EditorGrid::realColumn(int displayed) const
{
    if (displayed == 0)
        return 0;
    int shown = 0;
    for (int c = 0; c < m_table->columnCount(); ++c) {
        if (!m_table->isColumnHidden(c) && ++shown == displayed)
            return c + 1;
    }
    return -1;
}

// The reverse of realColumn: with column 2 hidden, real 3 has one visible column before it and
// becomes 2. A hidden column gets the number of the next visible one.
int EditorGrid::displayedColumn(int real) const
{
    int shown = 0;
    for (int c = 0; c < real - 1; ++c)
        shown += m_table->isColumnHidden(c) ? 0 : 1;
    return shown + 1;
}

// A displayed column, fit to be passed back to setCurrent; 0 when there is no current cell.
int EditorGrid::currentColumn() const
{
    const QModelIndex index = m_table->currentIndex();
    return index.isValid() ? displayedColumn(index.column() + 1) : 0;
}

int EditorGrid::currentRow() const
{
    const QModelIndex index = m_table->currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

// The column is a displayed one. Column 0 and the -1 for a column not shown both fail the test,
// and the current cell stays where it is.
void EditorGrid::setCurrent(int col, int row)
{
    const int real = realColumn(col);
    if (real >= 1 && row >= 1 && row < rowCount())
        m_table->setCurrentCell(row - 1, real - 1);
}

void EditorGrid::selectRow(int row)
{
    if (row >= 1 && row < rowCount())
        m_table->selectRow(row - 1);
}

// Rows are 1-based and inclusive: 3 to 5 selects the table's rows 2 to 4 across all columns. A
// range that is reversed or runs past the end is ignored as a whole.
void EditorGrid::showRows(int first, int last)
{
    if (first < 1 || last < first || last >= rowCount())
        return;
    // Done before the selection, since making a cell current changes what is selected. With no
    // current column, -1 becomes 0.
    m_table->setCurrentCell(first - 1, qMax(0, m_table->currentColumn()));
    m_table->clearSelection();
    m_table->setRangeSelected(QTableWidgetSelectionRange(first - 1, 0, last - 1, m_table->columnCount() - 1),
                              true);
    // The last one first, so that as many as fit are shown with the first at the top.
    m_table->scrollToItem(m_table->item(last - 1, 0));
    m_table->scrollToItem(m_table->item(first - 1, 0));
}

void EditorGrid::autoSizeColumn(int col)
{
    if (col >= 1 && col <= m_table->columnCount())
        m_table->resizeColumnToContents(col - 1);
}

void EditorGrid::setColumnHidden(int col, bool hidden)
{
    if (col >= 1)
        m_table->setColumnHidden(col - 1, hidden);
}

// Column 0 is the vertical header. Fixing its width also lets GridHeader::sizeHint skip measuring.
void EditorGrid::setColumnWidth(int col, int width)
{
    if (col == 0)
        m_table->verticalHeader()->setFixedWidth(width);
    else
        m_table->setColumnWidth(col - 1, width);
}

int EditorGrid::columnWidth(int col) const
{
    return col == 0 ? m_table->verticalHeader()->width() : m_table->columnWidth(col - 1);
}

// Repainting is enough, because the cells fetch the colour through columnLook. No item changes, so
// edited() is not emitted.
void EditorGrid::setColumnColour(int col, const QColor &colour)
{
    if (col < 1 || col >= m_backgrounds.size())
        return;
    m_backgrounds[col] = QBrush(colour);
    m_table->viewport()->update();
}

void EditorGrid::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 1 || col >= m_alignments.size())
        return;
    m_alignments[col] = int(alignment);
    m_table->viewport()->update();
}

// A column without a colour gives an invalid value, which leaves the background to the view. Roles
// other than the background one are answered with the alignment, so callers pass just these two.
QVariant EditorGrid::columnLook(int col, int role) const
{
    const QList<QVariant> &looks = role == Qt::BackgroundRole ? m_backgrounds : m_alignments;
    return col >= 0 && col < looks.size() ? looks[col] : QVariant();
}

// The loop also sets the rows that already exist, whatever height they had.
void EditorGrid::setDataRowHeight(int height)
{
    m_table->verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setRowHeight(r, height);
}

void EditorGrid::setHeaderHeight(int height)
{
    m_table->horizontalHeader()->setFixedHeight(height);
}

// A row or column of -1 stands for a place outside the cells and hides the tip. If a caption is
// shown shortened, its full text comes first and the caller's hint on the next line. The event
// counts as handled either way, so Qt shows no tip of its own.
bool EditorGrid::showHint(QEvent *event, int row, int col)
{
    auto *help = static_cast<QHelpEvent *>(event);
    QString hint = onGetHint && row >= 0 && col >= 0 ? onGetHint(row, col) : QString();
    if (row == 0 && col >= 1 && shownHeader(col) != cells(col, 0))
        hint = hint.isEmpty() ? cells(col, 0) : cells(col, 0) + u'\n' + hint;
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), literalToolTip(hint), m_table);
    return true;
}

// Brackets may be nested; just the outermost clears the flag, so a change noted earlier is not
// lost.
void EditorGrid::beginEdits()
{
    if (m_editDepth++ == 0)
        m_editsChanged = false;
}

// Five changes within two nested brackets give one edited(), when the outer one closes. Depth and
// flag are reset before the signal, so a slot that edits the grid again starts from a clean state.
void EditorGrid::endEdits()
{
    if (--m_editDepth == 0 && m_editsChanged) {
        m_editsChanged = false;
        emit edited();
    }
}

namespace {

// The cell editor the view has just opened, if it has the focus.
QWidget *openEditor(QTableWidget *table)
{
    // The view does not hand out its editor, so it is recognised by holding the focus inside the
    // viewport.
    QWidget *focus = QApplication::focusWidget();
    return focus && table->viewport()->isAncestorOf(focus) ? focus : nullptr;
}

} // namespace

// Pastes through the cell's own editor, so the text takes the same way into the table as typed
// text. Cells that cannot be edited, check boxes among them, are refused.
bool EditorGrid::pasteIntoCurrent()
{
    const QModelIndex index = m_table->currentIndex();
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable))
        return false;
    m_table->edit(index);
    QWidget *editor = openEditor(m_table);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->lineEdit()) {
            // An editable combo box is treated as its line edit by the branch below.
            editor = combo->lineEdit();
        } else {
            // A list takes only one of its choices.
            const int choice = combo->findText(QGuiApplication::clipboard()->text());
            // Text that is not among the choices gives -1 and leaves the choice as it was.
            if (choice >= 0)
                combo->setCurrentIndex(choice);
        }
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // Selected first, so that the clipboard replaces the old text and is not inserted into it.
        line->selectAll();
        line->paste();
    } else if (auto *box = qobject_cast<QPlainTextEdit *>(editor)) {
        box->selectAll();
        box->paste();
    }
    // Leaving the editor commits it, as Tab or a click elsewhere would.
    m_table->setFocus(Qt::OtherFocusReason);
    // Tells that an editor was open, not that the text changed: a list that refused the clipboard
    // also gives true.
    return editor != nullptr;
}

void EditorGrid::clearSelected()
{
    GridEdits edits(*this);
    // Cells that cannot be edited are skipped, so check boxes keep their state when a whole row is
    // cleared.
    for (QTableWidgetItem *cell : m_table->selectedItems()) {
        if (cell->flags() & Qt::ItemIsEditable)
            cell->setText(QString());
    }
}

// False only when the current cell is not of a list column, so that the key filter can pass the
// key on; in a list column the key is used up.
bool EditorGrid::openCurrentList()
{
    const QModelIndex index = m_table->currentIndex();
    if (!index.isValid() || editorKind(index.column() + 1) != CellEditor::List)
        return false;
    m_table->edit(index);
    if (auto *combo = qobject_cast<QComboBox *>(openEditor(m_table)))
        combo->showPopup();
    return true;
}

QString EditorGrid::shownHeader(int col) const
{
    if (col < 1 || col > m_table->columnCount())
        return QString();
    return static_cast<FittingHeader *>(m_table->horizontalHeader())->shownCaption(col - 1);
}

// With 0 the filter leaves the wheel to Qt.
void EditorGrid::setRowsPerWheelNotch(int rows)
{
    m_rowsPerNotch = rows;
}

void EditorGrid::showFromTop()
{
    // Comes before the scrolling because making a cell current can itself move the view. Column 1
    // is the first visible one.
    setCurrent(1, 1);
    m_table->scrollToTop();
    m_table->horizontalScrollBar()->setValue(0);
}

bool EditorGrid::scrollByWheel(QWheelEvent *wheel)
{
    // High-resolution wheels send parts of a notch; whole notches scroll.
    m_wheelRest += wheel->angleDelta().y();
    // With 120 units to a notch, two events of 80 give 0 notches with 80 kept, then 1 notch with
    // 40 kept. The division rounds towards zero, so turning the other way works alike.
    const int notches = m_wheelRest / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRest -= notches * QWheelEvent::DefaultDeltasPerStep;
    QScrollBar *bar = m_table->verticalScrollBar();
    // Turning away from the user gives a positive delta and must lower the value to scroll up. The
    // bar keeps the result within its range.
    bar->setValue(bar->value() - notches * m_rowsPerNotch * bar->singleStep());
    return true;
}

// Returning true ends an event here; what is not handled goes on to the table as usual.
bool EditorGrid::eventFilter(QObject *watched, QEvent *event)
{
    // With Ctrl or Shift held the wheel keeps Qt's behaviour.
    if (watched == m_table->viewport() && event->type() == QEvent::Wheel && m_rowsPerNotch > 0
        && !(static_cast<QWheelEvent *>(event)->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        return scrollByWheel(static_cast<QWheelEvent *>(event));
    }
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        // Keys reach the table itself only while no cell is being edited.
        auto *key = static_cast<QKeyEvent *>(event);
        // Paste and Delete are used up even when they change nothing, so onKeyPress does not see
        // them.
        if (key->matches(QKeySequence::Paste)) {
            pasteIntoCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            clearSelected();
            return true;
        }
        if ((key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)
            || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
            // Outside a list column F4 and Alt+Down go on to onKeyPress.
            if (openCurrentList())
                return true;
        }
        if (onKeyPress && onKeyPress(key->key()))
            return true;
    } else if (event->type() == QEvent::ToolTip) {
        const QPoint pos = static_cast<QHelpEvent *>(event)->pos();
        if (watched == m_table->viewport()) {
            const QModelIndex index = m_table->indexAt(pos);
            // Off the cells the index is invalid and its column is -1, so the column becomes 0;
            // the row of -1 is what suppresses the hint.
            return showHint(event, index.isValid() ? index.row() + 1 : -1, index.column() + 1);
        }
        if (watched == m_table->horizontalHeader()->viewport()) {
            const int c = m_table->horizontalHeader()->logicalIndexAt(pos);
            return showHint(event, 0, c < 0 ? -1 : c + 1);
        }
        if (watched == m_table->verticalHeader()->viewport()) {
            const int r = m_table->verticalHeader()->logicalIndexAt(pos);
            return showHint(event, r < 0 ? -1 : r + 1, 0);
        }
        if (watched == m_corner)
            return showHint(event, 0, 0);
    } else if (watched == m_corner && event->type() == QEvent::Paint) {
        // The corner holds the "N" header text, which Qt's corner button never draws.
        QPainter painter(m_corner);
        QStyleOptionHeader option;
        option.initFrom(m_corner);
        option.rect = m_corner->rect();
        option.text = m_cornerText;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        m_corner->style()->drawControl(QStyle::CE_Header, &option, &painter, m_corner);
        // Stops the button from painting itself over the text just drawn.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
