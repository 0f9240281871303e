/*
 * Wraps a QTableWidget as a grid whose row 0 and column 0 are the headers, so data cells count
 * from 1 while the table inside counts from 0. A delegate paints and edits the cells according to
 * the kind set for their column, and an event filter on the table, its viewports and the corner
 * handles keys, wheel, hints and the corner text. Both report to the owner through the grid's
 * callbacks, which wireEditorGrid() fills with the usual behaviour. The Grid_ functions work
 * through the grid's public methods to delete, insert, copy and paste rows; the number of rows
 * stays fixed, so rows shift within it. buildEditorFrame() puts the grid between a title and a
 * button band, and setEditorFrameTexts() fills in the words.
 */
#include "ui/EditorGrid.h"

#include "base/BuildConstants.h"
#include "base/TextRules.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "ui/Messages.h"
#include "ui/RowClipboard.h"
#include "ui/TextInput.h"
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

// Cuts each line to maxChars and stops at the line break that would begin line maxLines + 1. With
// 2 lines of 4 characters, "abcdef", "gh", "ij" becomes "abcd", "gh": e and f are dropped, and the
// second break ends the loop.
QString cellPreview(const QString &text, int maxLines, int maxChars)
{
    QString out;
    int line = 0;
    int column = 0;
    for (const QChar c : text) {
        // Qt's delegate turns line feeds into line separators in the text it displays, so both
        // have to count as breaks.
        if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            if (++line >= maxLines)
                break;
            column = 0;
            out.append(c);
        } else if (column++ < maxChars) {
            out.append(c);
        }
    }
    return out;
}

namespace {

// One line more than the cell shows and lines wider than it, so that the
// cell still draws (and elides) as with the whole text.
QString cellPreview(const QString &text, const QStyleOptionViewItem &option)
{
    // A cell 60 pixels high with a line spacing of 15 gets 60 / 15 + 2 = 6 lines. The qMax keeps a
    // font that reports no spacing from causing a division by zero.
    const int lines = option.rect.height() / qMax(1, option.fontMetrics.lineSpacing()) + 2;
    // A cell 100 pixels wide gets 52 characters a line, enough to overfill it as long as they
    // average two pixels or more.
    return cellPreview(text, lines, option.rect.width() / 2 + 2);
}

bool isEnterKey(int key)
{
    // 13 is the character code of a carriage return, which differs from both of Qt's key values.
    return key == 13 || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Painting and hit testing both use this rectangle, so the area that reacts to a click is the box
// that is drawn.
QRect centredCheckRect(const QStyleOptionViewItem &option)
{
    const QWidget *w = option.widget;
    const QStyle *style = w ? w->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, w),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, w));
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

// Paints check boxes centred, gives list columns their combo boxes and keeps a
// multi-line text exactly, line breaks included.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(EditorGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Handles three cases: multi-line columns draw a shortened text, check cells draw an empty
    // cell with a box on top, and other cells go to the base class. The table's columns count from
    // 0, hence the + 1 before asking the grid.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        bool on = false;
        if (m_grid->editorKind(index.column() + 1) == EditorGrid::CellEditor::MultiLineText) {
            // Laying out a whole certificate costs far more than a redraw may take;
            // auto-size (through sizeHint) still measures the whole text.
            QStyleOptionViewItem opt(option);
            initStyleOption(&opt, index);
            opt.text = cellPreview(opt.text, opt);
            const QWidget *w = option.widget;
            (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
            return;
        }
        if (!isCheck(index, &on)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Removes the "Y" or "N" of a text check cell and the style's own indicator, so that the
        // first drawing gives just background, selection and focus, and the centred box is the
        // sole mark.
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionViewItem box(opt);
        box.rect = centredCheckRect(option);
        // The focus frame was already drawn around the cell; without removing the flag the style
        // could draw a second one around the box.
        box.state = (box.state & ~QStyle::State_HasFocus) | (on ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
    }

    // Toggles a check cell on the release of the left button inside the box, or on Space or
    // Select. Other cells keep the base class's behaviour.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        bool on = false;
        if (!isCheck(index, &on))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press inside the box is claimed but changes nothing. A double click arrives as
            // press, release, double click, release, so it toggles twice, once at each release.
            return centredCheckRect(option).contains(static_cast<QMouseEvent *>(event)->position().toPoint());
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !centredCheckRect(option).contains(mouse->position().toPoint()))
                return false;
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            break;
        }
        default:
            return false;
        }
        // A cell with a real check state changes that state; a text check cell changes its text.
        // In the latter anything but "Y" counts as off, so the first toggle of an empty cell
        // writes "Y".
        if (index.data(Qt::CheckStateRole).isValid())
            return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return model->setData(index, on ? QStringLiteral("N") : QStringLiteral("Y"), Qt::EditRole);
    }

    // Creates the editor for the column's kind; setEditorData() and setModelData() later recognise
    // it by its class, so a new kind of editor needs a branch in all three.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int col = index.column() + 1;
        switch (m_grid->editorKind(col)) {
        case EditorGrid::CellEditor::List:
        case EditorGrid::CellEditor::EditableList: {
            auto *combo = new QComboBox(parent);
            combo->setEditable(m_grid->editorKind(col) == EditorGrid::CellEditor::EditableList);
            combo->addItems(m_grid->choices(col));
            // A combo box has a line edit only while it is editable, so a plain list skips this.
            if (combo->lineEdit())
                dropXmlForbiddenInput(combo->lineEdit());
            return combo;
        }
        case EditorGrid::CellEditor::MultiLineText: {
            auto *edit = new ExactTextBox(parent);
            edit->setTabChangesFocus(true);
            return edit;
        }
        case EditorGrid::CellEditor::CheckText:
            return nullptr;
        case EditorGrid::CellEditor::Text:
            break;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            dropXmlForbiddenInput(line);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        // Typing over a cell replaces its text, in every kind of cell.
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            if (combo->isEditable()) {
                combo->setCurrentText(text);
                combo->lineEdit()->selectAll();
            } else {
                // A text that is not among the choices gives -1 and leaves nothing picked;
                // setModelData() then keeps the cell as it was.
                combo->setCurrentIndex(combo->findText(text));
            }
        } else if (auto *edit = dynamic_cast<ExactTextBox *>(editor)) {
            edit->setText(text);
            edit->selectAll();
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // A list choice takes only its choices: nothing picked keeps the cell.
            if (combo->isEditable() || combo->currentIndex() >= 0)
                model->setData(index, combo->currentText(), Qt::EditRole);
        } else if (auto *edit = dynamic_cast<ExactTextBox *>(editor)) {
            model->setData(index, edit->text(), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

protected:
    // The grid's own event filter watches the table, not an open cell editor, so Enter typed into
    // an editor is offered to onKeyPress here. If the callback declines it, the base class treats
    // the key in its usual way.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Shift+Enter stays a line break in a multi-line cell.
            if (isEnterKey(key->key()) && !(key->modifiers() & Qt::ShiftModifier) && m_grid->onKeyPress
                && m_grid->onKeyPress(key->key()))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // Tells whether the cell is drawn and used as a check box, and sets *on only when it is. A
    // real check state takes precedence over the column's kind.
    bool isCheck(const QModelIndex &index, bool *on) const
    {
        const QVariant state = index.data(Qt::CheckStateRole);
        if (state.isValid()) {
            *on = state.toInt() == Qt::Checked;
            return true;
        }
        if (m_grid->editorKind(index.column() + 1) == EditorGrid::CellEditor::CheckText) {
            *on = index.data(Qt::DisplayRole).toString() == QLatin1String("Y");
            return true;
        }
        return false;
    }

    // Also the delegate's parent, which deletes it; not owned here.
    EditorGrid *m_grid;
};

} // namespace

// Both counts include the header: 5 columns and 11 rows make a table of 4 by 10. The editor kinds
// and choices have an entry for column 0 too, so they are indexed by the grid's own column number.
EditorGrid::EditorGrid(int columns, int rows, QWidget *parent)
    : QWidget(parent), m_editors(columns, CellEditor::Text), m_choices(columns)
{
    m_table = new QTableWidget(rows - 1, columns - 1, this);
    m_table->setObjectName(QStringLiteral("table"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    m_table->setItemDelegate(new GridDelegate(this));
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    // Every cell and header item is created here. cells(), setCells() and setColumnEditor() use
    // the items within the range without testing for null, so none may be left out or taken away.
    for (int r = 0; r < rows - 1; ++r) {
        m_table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < columns - 1; ++c) {
            auto *cell = new QTableWidgetItem();
            // Leaves out the checkable, drag and drop flags a new item has by default;
            // addCheckBox() adds the checkable one where it is wanted.
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_table->setItem(r, c, cell);
        }
    }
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

    // The callbacks receive row first and column second, the reverse of item(), cells() and
    // setCells(). They are tested at each click, so they can be set or replaced after
    // construction.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (onClickCell)
            onClickCell(r + 1, c + 1);
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (onDblClickCell)
            onDblClickCell(r + 1, c + 1);
    });
    // The table reports clicks on its headers through the header views, so they are joined to the
    // same callback here, with 0 for the header's row or column.
    connect(m_table->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int r) {
        if (onClickCell)
            onClickCell(r + 1, 0);
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) {
        if (onClickCell)
            onClickCell(0, c + 1);
    });
    // Used for a header section and for the handle between two sections, so that both double
    // clicks reach the owner, who decides about auto-size.
    auto headerDblClick = [this](int c) {
        if (onDblClickCell)
            onDblClickCell(0, c + 1);
    };
    connect(header, &QHeaderView::sectionDoubleClicked, this, headerDblClick);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, headerDblClick);

    // The button in the table's top left corner is not offered by a method of the table, so it is
    // searched for among its children. A null result is allowed for wherever the corner is used.
    m_corner = m_table->findChild<QAbstractButton *>();
    // Mouse, wheel and hint events of cells and headers go to the viewports, while key presses go
    // to the table itself; both have to be watched.
    for (QObject *watched : {static_cast<QObject *>(m_table), static_cast<QObject *>(m_table->viewport()),
                             static_cast<QObject *>(header->viewport()),
                             static_cast<QObject *>(m_table->verticalHeader()->viewport())})
        watched->installEventFilter(this);
    if (m_corner)
        m_corner->installEventFilter(this);
    m_table->setCurrentCell(0, 0);
}

// Null for a header cell and for a position outside the table, so callers can pass unchecked
// numbers as long as they test the result.
QTableWidgetItem *EditorGrid::item(int col, int row) const
{
    if (col < 1 || row < 1)
        return nullptr;
    return m_table->item(row - 1, col - 1);
}

int EditorGrid::rowCount() const
{
    // Counts the header row: data rows run from 1 to rowCount() - 1.
    return m_table->rowCount() + 1;
}

int EditorGrid::hiddenColumnCount() const
{
    int hidden = 0;
    for (int c = 0; c < m_table->columnCount(); ++c)
        hidden += m_table->isColumnHidden(c) ? 1 : 0;
    return hidden;
}

int EditorGrid::visibleColumnCount() const
{
    // Counts column 0, as rowCount() does row 0: 4 table columns with one hidden give 4, and the
    // displayed data columns are 1 to 3.
    return m_table->columnCount() + 1 - hiddenColumnCount();
}

// Reads headers and data alike; a position past the last row or column gives an empty string.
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

// A position past the last row or column falls through to item(), gets null there and is ignored.
void EditorGrid::setCells(int col, int row, const QString &text)
{
    if (col == 0 && row == 0) {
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

void EditorGrid::addCheckBox(int col, int row, bool on)
{
    QTableWidgetItem *cell = item(col, row);
    if (!cell)
        return;
    // Without the editable flag a double click or key press opens no text editor over the box. The
    // check state set next is what makes hasCheckBox() true.
    cell->setFlags((cell->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    cell->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool EditorGrid::hasCheckBox(int col, int row) const
{
    QTableWidgetItem *cell = item(col, row);
    return cell && cell->data(Qt::CheckStateRole).isValid();
}

bool EditorGrid::checked(int col, int row) const
{
    return hasCheckBox(col, row) && item(col, row)->checkState() == Qt::Checked;
}

void EditorGrid::setChecked(int col, int row, bool on)
{
    // Does not create a box: a cell without one stays as it is, so addCheckBox() has to come
    // first.
    if (hasCheckBox(col, row))
        item(col, row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Sets how a whole data column is painted and edited; column 0 and columns past the end are
// ignored. The delegate asks for the kind and choices at each use, while flags and alignment are
// set on the cells here.
void EditorGrid::setColumnEditor(int col, CellEditor kind, const QStringList &choices)
{
    if (col < 1 || col >= m_editors.size())
        return;
    m_editors[col] = kind;
    m_choices[col] = choices;
    for (int r = 1; r < rowCount(); ++r) {
        QTableWidgetItem *cell = item(col, r);
        // A text check box toggles by click, never through a cell editor.
        if (kind == CellEditor::CheckText)
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        if (kind == CellEditor::MultiLineText)
            cell->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

EditorGrid::CellEditor EditorGrid::editorKind(int col) const
{
    return col >= 0 && col < m_editors.size() ? m_editors[col] : CellEditor::Text;
}

QStringList EditorGrid::choices(int col) const
{
    return col >= 0 && col < m_choices.size() ? m_choices[col] : QStringList();
}

// Turns a column number as counted on screen into the real one, skipping hidden columns. With
// column 2 of 4 hidden, displayed 2 gives 3: column 1 raises shown to 1, column 3 raises it to 2.
// A number with no visible column gives -1.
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

// The way back, for real columns from 1 on: with column 2 hidden, real 3 gives 2. A hidden column
// gets the number of the next visible one.
int EditorGrid::displayedColumn(int real) const
{
    int shown = 0;
    for (int c = 0; c < real - 1; ++c)
        shown += m_table->isColumnHidden(c) ? 0 : 1;
    return shown + 1;
}

int EditorGrid::currentColumn() const
{
    // currentColumn() and setCurrent() count displayed columns, while cells(), setColumnWidth()
    // and the others that take a column use real ones. Passing one for the other goes wrong as
    // soon as a column is hidden.
    const QModelIndex index = m_table->currentIndex();
    return index.isValid() ? displayedColumn(index.column() + 1) : 0;
}

int EditorGrid::currentRow() const
{
    const QModelIndex index = m_table->currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

void EditorGrid::setCurrent(int col, int row)
{
    const int real = realColumn(col);
    // Header cells and positions outside the grid leave the current cell unchanged.
    if (real >= 1 && row >= 1 && row < rowCount())
        m_table->setCurrentCell(row - 1, real - 1);
}

void EditorGrid::selectRow(int row)
{
    if (row >= 1 && row < rowCount())
        m_table->selectRow(row - 1);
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

void EditorGrid::setColumnWidth(int col, int width)
{
    // Column 0 is the vertical header, a widget of its own with its own width, not a column of the
    // table.
    if (col == 0)
        m_table->verticalHeader()->setFixedWidth(width);
    else
        m_table->setColumnWidth(col - 1, width);
}

int EditorGrid::columnWidth(int col) const
{
    return col == 0 ? m_table->verticalHeader()->width() : m_table->columnWidth(col - 1);
}

void EditorGrid::setColumnColour(int col, const QColor &colour)
{
    for (int r = 1; r < rowCount(); ++r) {
        if (QTableWidgetItem *cell = item(col, r))
            cell->setBackground(colour);
    }
}

void EditorGrid::setColumnAlignment(int col, Qt::Alignment alignment)
{
    for (int r = 1; r < rowCount(); ++r) {
        if (QTableWidgetItem *cell = item(col, r))
            cell->setTextAlignment(alignment);
    }
}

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

// A row or column of -1 means that the mouse is over no cell; like an empty hint, it hides what
// was showing. Returning true ends the event, so the table does not show a tip of its own after
// it.
bool EditorGrid::showHint(QEvent *event, int row, int col)
{
    auto *help = static_cast<QHelpEvent *>(event);
    const QString hint = onGetHint && row >= 0 && col >= 0 ? onGetHint(row, col) : QString();
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), literalToolTip(hint), m_table);
    return true;
}

void EditorGrid::setRowsPerWheelNotch(int rows)
{
    // With 0 or less, eventFilter() leaves the wheel to Qt.
    m_rowsPerNotch = rows;
}

void EditorGrid::showFromTop()
{
    // Making a cell current can scroll the table to it, so the scroll bars are set afterwards.
    setCurrent(1, 1);
    m_table->scrollToTop();
    m_table->horizontalScrollBar()->setValue(0);
}

bool EditorGrid::scrollByWheel(QWheelEvent *wheel)
{
    // High-resolution wheels send parts of a notch; whole notches scroll.
    m_wheelRest += wheel->angleDelta().y();
    // The division rounds towards zero and the remainder is kept with its sign. A notch is 120
    // units: three steps of 50 add up to 150, which scrolls one notch and keeps 30 for the next
    // event.
    const int notches = m_wheelRest / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRest -= notches * QWheelEvent::DefaultDeltasPerStep;
    QScrollBar *bar = m_table->verticalScrollBar();
    // A wheel turned away from the user gives a positive delta and has to lower the bar's value,
    // hence the minus. The bar itself keeps the value within its range.
    bar->setValue(bar->value() - notches * m_rowsPerNotch * bar->singleStep());
    return true;
}

bool EditorGrid::eventFilter(QObject *watched, QEvent *event)
{
    // With Ctrl or Shift held, the wheel keeps the meaning Qt gives it.
    if (watched == m_table->viewport() && event->type() == QEvent::Wheel && m_rowsPerNotch > 0
        && !(static_cast<QWheelEvent *>(event)->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        return scrollByWheel(static_cast<QWheelEvent *>(event));
    }
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        // A callback that returns true has used the key, and the table does not see it.
        if (onKeyPress && onKeyPress(static_cast<QKeyEvent *>(event)->key()))
            return true;
    } else if (event->type() == QEvent::ToolTip) {
        const QPoint pos = static_cast<QHelpEvent *>(event)->pos();
        if (watched == m_table->viewport()) {
            const QModelIndex index = m_table->indexAt(pos);
            // An invalid index has column -1, which becomes 0 here and would pass for the row
            // header; the row of -1 is what stops the hint.
            return showHint(event, index.isValid() ? index.row() + 1 : -1, index.column() + 1);
        }
        if (watched == m_table->horizontalHeader()->viewport()) {
            // Past the last section this gives -1, which is passed on as -1 and not as 0, the
            // number of the header column.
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
        // Ends the event, so the button's own painting does not cover what was just drawn.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

bool isDataRow(const EditorGrid &grid, int row)
{
    return row >= 1 && row < grid.rowCount();
}

// Copies the row and leaves the source as it was; callers overwrite or clear it afterwards. The
// tick is copied if the source has a box, and it is lost if the target has none, so the boxes must
// stand in the same columns of every row.
void moveRow(EditorGrid &grid, int from, int to, bool checkCells)
{
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        if (checkCells && grid.hasCheckBox(c, from))
            grid.setChecked(c, to, grid.checked(c, from));
        else
            grid.setCells(c, to, grid.cells(c, from));
    }
}

// Column 1 is the row's enable: "Y" (text grids) or a ticked box when the flag is on.
void clearRow(EditorGrid &grid, int row, bool setEnable, bool checkCells)
{
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        // In a check-box grid a first column without a box is left empty even when setEnable is
        // on; "Y" is written in text grids alone.
        if (checkCells && grid.hasCheckBox(c, row))
            grid.setChecked(c, row, c == 1 && setEnable);
        else
            grid.setCells(c, row, c == 1 && setEnable && !checkCells ? QStringLiteral("Y") : QString());
    }
}

// Moves the rows below up by one and clears the last. With 5 data rows, deleting row 3 copies 4 to
// 3 and 5 to 4, then clears 5. The enable therefore goes to the last row, not to the one deleted.
void deleteRow(EditorGrid &grid, int row, bool setEnable, bool checkCells)
{
    if (!isDataRow(grid, row))
        return;
    const int last = grid.rowCount() - 1;
    for (int i = row; i < last; ++i)
        moveRow(grid, i + 1, i, checkCells);
    clearRow(grid, last, setEnable, checkCells);
}

void insertRow(EditorGrid &grid, int row, bool setEnable, bool checkCells)
{
    if (!isDataRow(grid, row))
        return;
    // Goes from the bottom up, so that a row is copied before it is overwritten. With 5 data rows,
    // inserting at 3 copies 4 to 5 and 3 to 4, then clears 3; what row 5 held is lost.
    for (int i = grid.rowCount() - 2; i >= row; --i)
        moveRow(grid, i, i + 1, checkCells);
    clearRow(grid, row, setEnable, checkCells);
}

// Tells whether a row holds text worth asking about. Ticks and "Y"/"N" columns do not count, so a
// fresh row with just its enable set is free. Check-box grids look for any text at all, the others
// for text that is not blank.
bool rowInUse(const EditorGrid &grid, int row, bool checkCells)
{
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        if (checkCells) {
            if (!grid.hasCheckBox(c, row) && !grid.cells(c, row).isEmpty())
                return true;
        } else if (grid.editorKind(c) != EditorGrid::CellEditor::CheckText && !isBlankLow(grid.cells(c, row))) {
            return true;
        }
    }
    return false;
}

// Steps shared by both pastes: copied in this showing, same width, overwrite question.
bool mayPaste(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip, const TextTable &texts,
              bool checkCells)
{
    // The errors come before the question, so that the user is not asked about a paste that cannot
    // happen.
    if (!Do_Copy) {
        Messages::showError(&grid, texts.text(1102));
        return false;
    }
    // The pastes index clip.texts by column without a test of their own and rely on this
    // comparison.
    if (grid.realColumnCount() - 1 != clip.texts.size()) {
        Messages::showError(&grid, texts.text(1101));
        return false;
    }
    if (!isDataRow(grid, row))
        return false;
    return !rowInUse(grid, row, checkCells) || Messages::askYesNo(&grid, texts.text(1100));
}

} // namespace

void Grid_Delete_Row(int row, EditorGrid &grid)
{
    // The enable is off, so the row freed at the end is left wholly empty.
    deleteRow(grid, row, false, false);
}

void Grid_Insert_Row(int row, EditorGrid &grid, bool setEnable)
{
    insertRow(grid, row, setEnable, false);
}

void Grid_Delete_Row_Check(int row, EditorGrid &grid, bool setEnable)
{
    deleteRow(grid, row, setEnable, true);
}

void Grid_Insert_Row_Check(int row, EditorGrid &grid, bool setEnable)
{
    insertRow(grid, row, setEnable, true);
}

void Grid_Copy_Row(EditorGrid &grid, int row, RowClipboard &clip)
{
    // Leaves ClipCheckFlags as an earlier check-box copy set them; Grid_Paste_Row() does not read
    // them.
    clip.texts.clear();
    for (int c = 1; c < grid.realColumnCount(); ++c)
        clip.texts.append(grid.cells(c, row));
}

// Stores a box as "Y" or "N" and marks it in ClipCheckFlags, so that the paste can tell a tick
// from a cell whose text happens to be "Y". Both lists get one entry per column and stay in step.
void Grid_Copy_Row_Check(EditorGrid &grid, int row, RowClipboard &clip)
{
    clip.texts.clear();
    clip.ClipCheckFlags.clear();
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        const bool box = grid.hasCheckBox(c, row);
        clip.ClipCheckFlags.append(box);
        clip.texts.append(box ? (grid.checked(c, row) ? QStringLiteral("Y") : QStringLiteral("N")) : grid.cells(c, row));
    }
}

bool Grid_Paste_Row(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip, const TextTable &texts)
{
    // Once this passes, the row is a data row and the clipboard has one text for each of its
    // columns.
    if (!mayPaste(grid, row, Do_Copy, clip, texts, false))
        return false;
    for (int c = 1; c < grid.realColumnCount(); ++c)
        grid.setCells(c, row, clip.texts[c - 1]);
    return true;
}

bool Grid_Paste_Row_Check(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip, const TextTable &texts)
{
    if (!mayPaste(grid, row, Do_Copy, clip, texts, true))
        return false;
    for (int c = 1; c < grid.realColumnCount(); ++c) {
        const QString &text = clip.texts[c - 1];
        // The flags belong to the last check-box copy and may be shorter than the texts.
        if (c - 1 < clip.ClipCheckFlags.size() && clip.ClipCheckFlags[c - 1])
            grid.setChecked(c, row, text == QLatin1String("Y"));
        else
            grid.setCells(c, row, text);
    }
    return true;
}

// Moves to the next cell on Enter, left to right and then down. With 3 visible data columns, Enter
// in column 3 of row 2 goes to column 1 of row 3, and from the last cell of the last row back to
// row 1. Hidden columns are skipped because the numbers are displayed ones.
bool Grid_Enter_Key(EditorGrid &grid, int key, const AppSettings &settings)
{
    if (!settings.EnableJumpFieldTables || !isEnterKey(key))
        return false;
    const int col = grid.currentColumn();
    const int row = grid.currentRow();
    if (col > 0 && row > 0) {
        if (col < grid.visibleColumnCount() - 1)
            grid.setCurrent(col + 1, row);
        else
            grid.setCurrent(1, row < grid.rowCount() - 1 ? row + 1 : 1);
    }
    // The key counts as used even with no current cell, so Enter does not go on to the table or
    // its editor.
    return true;
}

void Grid_DblClick_AutoSize(EditorGrid &grid, int row, int col, const AppSettings &settings)
{
    // A double click on the corner gets here too, with column 0, which autoSizeColumn() ignores.
    if (settings.DoubleClickAutoSize && row == 0)
        grid.autoSizeColumn(col);
}

QString gridHeaderHint(const QStringList &hints, int row, int col)
{
    // The list has no entry for column 0: the first hint belongs to column 1.
    if (row != 0 || col < 1 || col > hints.size())
        return QString();
    return hints[col - 1];
}

bool confirmDeleteRow(QWidget *parent, const TextTable &texts, int questionIndex, int row)
{
    // The number follows the text directly, so the text has to end with whatever space belongs
    // between them.
    return Messages::askYesNo(parent, texts.text(questionIndex) + QString::number(row));
}

// Finds the first row with a blank key that has a used row somewhere after it, and returns 0 if
// there is none. With keys in rows 1 and 2, rows 3 and 4 blank and row 5 in use, end becomes 3,
// row 4 is passed over and row 5 makes it return 3.
int unsavedRowsStart(const EditorGrid &grid, int keyColumn, bool checkCells)
{
    int end = 0;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (!end && isBlankLow(grid.cells(keyColumn, r)))
            end = r;
        else if (end && rowInUse(grid, r, checkCells))
            return end;
    }
    return 0;
}

bool confirmUnsavedRows(QWidget *parent, const TextTable &texts, int questionIndex, int emptyRow)
{
    // 0 is the answer of unsavedRowsStart() when no row is at risk, so there is nothing to ask.
    if (emptyRow == 0)
        return true;
    const QString n = QString::number(emptyRow);
    // The question is three consecutive texts with the row number put between them twice.
    return Messages::askYesNo(parent, texts.text(questionIndex) + n + texts.text(questionIndex + 1) + n
                                          + texts.text(questionIndex + 2));
}

bool confirmDiscardEdits(QWidget *parent, const TextTable &texts, bool changed)
{
    return !changed || Messages::askYesNo(parent, texts.text(441));
}

// The callbacks keep references to settings and hints, so both must outlive the grid and a
// temporary list must not be passed. In return, a later change to either takes effect at once.
// Callbacks set before are replaced.
void wireEditorGrid(EditorGrid &grid, const AppSettings &settings, const QStringList &hints)
{
    EditorGrid *g = &grid;
    grid.onClickCell = [g](int row, int col) {
        // Column 0 holds the row numbers. A click on the corner arrives as row 0, which
        // selectRow() ignores.
        if (col == 0)
            g->selectRow(row);
    };
    grid.onDblClickCell = [g, &settings](int row, int col) { Grid_DblClick_AutoSize(*g, row, col, settings); };
    grid.onKeyPress = [g, &settings](int key) { return Grid_Enter_Key(*g, key, settings); };
    grid.onGetHint = [&hints](int row, int col) { return gridHeaderHint(hints, row, col); };
}

namespace {

const QColor kFormColour(0xF8, 0xF7, 0xED);

QWidget *panel(QWidget *parent, const QString &name, int height)
{
    auto *p = new QWidget(parent);
    p->setObjectName(name);
    p->setFixedHeight(height);
    // A plain child widget does not paint its background by default; with this it fills itself
    // with the Window colour passed down from the dialog's palette.
    p->setAutoFillBackground(true);
    return p;
}

QLabel *titleLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Keeps a text that looks like markup from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Lays out the dialog around the grid and returns the parts the editor needs later. The dialog
// must not have a layout yet, and the grid becomes its child through the one made here. The labels
// and buttons belong to the dialog; the returned frame just points to them.
EditorFrame buildEditorFrame(QDialog &dialog, EditorGrid &grid, const EditorActions &actions, QSize clientSize)
{
    EditorFrame f;
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, kFormColour);
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);

    f.P_Title = panel(&dialog, QStringLiteral("P_Title"), 69);
    auto *title = new QVBoxLayout(f.P_Title);
    title->setContentsMargins(16, 4, 16, 4);
    title->setSpacing(0);
    f.L_SW_Code = titleLabel(f.P_Title, QStringLiteral("L_SW_Code"));
    styleCodeLabel(f.L_SW_Code);
    f.L_SW_Code->setText(Build::SoftwareCode);
    f.L_SW_Desc = titleLabel(f.P_Title, QStringLiteral("L_SW_Desc"));
    styleDescLabel(f.L_SW_Desc);
    title->addWidget(f.L_SW_Code);
    title->addWidget(f.L_SW_Desc);

    f.P_Button = panel(&dialog, QStringLiteral("P_Button"), 40);
    // No button is a default one: Enter belongs to the grid.
    f.Btn_OK = createBandButton(f.P_Button, QStringLiteral("Btn_OK"), QStyle::SP_DialogOkButton, 16);
    f.Btn_Cancel = createBandButton(f.P_Button, QStringLiteral("Btn_Cancel"), QStyle::SP_DialogCancelButton, 134);
    f.Btn_DelRow = createBandButton(f.P_Button, QStringLiteral("Btn_DelRow"), QStyle::SP_TrashIcon, 252);
    f.Btn_InsRow = createBandButton(f.P_Button, QStringLiteral("Btn_InsRow"), QStyle::SP_FileIcon, 370);
    f.Btn_CopyRow =
        createBandButton(f.P_Button, QStringLiteral("Btn_CopyRow"), QStyle::SP_FileDialogDetailedView, 488);
    f.Btn_PasteRow =
        createBandButton(f.P_Button, QStringLiteral("Btn_PasteRow"), QStyle::SP_DialogApplyButton, 606);
    // Cancel closes at once; reject() (Escape, close box) is the editor's to guard.
    QObject::connect(f.Btn_Cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(QDialog::Rejected); });
    // The dialog is the context object of these connections, so they end with it and the actions
    // are not called afterwards.
    QObject::connect(f.Btn_OK, &QPushButton::clicked, &dialog, actions.ok);
    QObject::connect(f.Btn_DelRow, &QPushButton::clicked, &dialog, actions.deleteRow);
    QObject::connect(f.Btn_InsRow, &QPushButton::clicked, &dialog, actions.insertRow);
    QObject::connect(f.Btn_CopyRow, &QPushButton::clicked, &dialog, actions.copyRow);
    QObject::connect(f.Btn_PasteRow, &QPushButton::clicked, &dialog, actions.pasteRow);

    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(f.P_Title);
    // The grid has the one stretch factor and takes the height that the two fixed bands leave.
    layout->addWidget(&grid, 1);
    layout->addWidget(f.P_Button);

    dialog.resize(clientSize);
    centreOnScreen(&dialog);
    return f;
}

// Reads 14 consecutive texts from block on: the window title, the description, six captions and
// six hints. The third button, Btn_DelRow, has i = 2 and so takes its caption from block + 4 and
// its hint from block + 10.
void setEditorFrameTexts(QDialog &dialog, EditorFrame &f, const TextTable &texts, int block)
{
    dialog.setWindowTitle(texts.text(block));
    f.L_SW_Desc->setText(texts.text(block + 1));
    // The order has to match the order of the texts in the block; a button added here also moves
    // the start of the hints.
    PictureButton *buttons[] = {f.Btn_OK, f.Btn_Cancel, f.Btn_DelRow, f.Btn_InsRow, f.Btn_CopyRow, f.Btn_PasteRow};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->setText(texts.text(block + 2 + i));
        buttons[i]->setToolTip(texts.text(block + 8 + i));
    }
}
