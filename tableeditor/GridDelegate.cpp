#include "tableeditor/GridDelegate.h"

#include "tableeditor/EditorGrid.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/TextInput.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>

QString cellPreview(const QString &text, int maxLines, int maxChars)
{
    QString out;
    int line = 0;
    int column = 0;
    for (const QChar c : text) {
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
    const int lines = option.rect.height() / qMax(1, option.fontMetrics.lineSpacing()) + 2;
    return cellPreview(text, lines, option.rect.width() / 2 + 2);
}

QRect centredCheckRect(const QStyleOptionViewItem &option)
{
    const QWidget *w = option.widget;
    const QStyle *style = w ? w->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, w),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, w));
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

// The keys that move between cells, which a closed list would take as a new choice.
bool movesBetweenCells(const QKeyEvent &key, bool editable)
{
    switch (key.key()) {
    case Qt::Key_Down:
        return !(key.modifiers() & Qt::AltModifier); // Alt+Down opens the list
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        return !editable; // an editable list's own text takes them
    default:
        return false;
    }
}

// A list cell's editor. Its choice changes only in the open list, and a list
// that closes is done with: a choice made in it is the cell's new text at once,
// as nothing else is left to type. While it is closed the keys that move
// between cells pass to the grid, and the wheel scrolls the grid.
class ListEditor : public QComboBox
{
public:
    explicit ListEditor(QWidget *parent) : QComboBox(parent) {}
    // Commits and closes the editor; set for lists that take only their choices.
    std::function<void()> onDone;

    void hidePopup() override
    {
        QComboBox::hidePopup();
        // The choice that closed the list arrives just after this.
        if (onDone)
            QTimer::singleShot(0, this, [this] { std::exchange(onDone, nullptr)(); });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (movesBetweenCells(*event, isEditable()))
            event->ignore();
        else
            QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
};

// Paints check boxes centred, gives list columns their combo boxes and keeps a
// multi-line text exactly, line breaks included.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(EditorGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        bool on = false;
        if (m_grid->editorKind(index.column() + 1) == EditorGrid::CellEditor::MultiLineText) {
            // Laying out a whole certificate costs far more than a redraw may take;
            // auto-size (through sizeHint) still measures the whole text.
            QStyleOptionViewItem opt(option);
            initStyleOption(&opt, index);
            const QString shown =
                m_grid->onGetDisplay ? m_grid->onGetDisplay(index.row() + 1, index.column() + 1) : QString();
            opt.text = shown.isEmpty() ? cellPreview(opt.text, opt) : shown;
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
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionViewItem box(opt);
        box.rect = centredCheckRect(option);
        box.state = (box.state & ~QStyle::State_HasFocus) | (on ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        bool on = false;
        if (!isCheck(index, &on))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return centredCheckRect(option).contains(static_cast<QMouseEvent *>(event)->position().toPoint());
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton
                || !centredCheckRect(option).contains(mouse->position().toPoint()))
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
        if (index.data(Qt::CheckStateRole).isValid())
            return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return model->setData(index, on ? QStringLiteral("N") : QStringLiteral("Y"), Qt::EditRole);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const int col = index.column() + 1;
        switch (m_grid->editorKind(col)) {
        case EditorGrid::CellEditor::List:
        case EditorGrid::CellEditor::EditableList: {
            auto *combo = new ListEditor(parent);
            combo->setEditable(m_grid->editorKind(col) == EditorGrid::CellEditor::EditableList);
            combo->addItems(m_grid->choices(col));
            if (combo->lineEdit()) {
                dropXmlForbiddenInput(combo->lineEdit());
            } else {
                auto *self = const_cast<GridDelegate *>(this);
                combo->onDone = [self, combo] {
                    // The grid may have closed it already, for a click on another cell.
                    if (!combo->isVisible())
                        return;
                    emit self->commitData(combo);
                    emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
                };
            }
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
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            bool forward = true;
            if (isLeavingKey(key, &forward)) {
                // Out of the grid from an open cell too, keeping what was typed.
                auto *editor = static_cast<QWidget *>(object);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                focusOutOf(m_grid->table(), forward);
                return true;
            }
            // Shift+Enter stays a line break in a multi-line cell.
            if (isEnterKey(key->key()) && !(key->modifiers() & Qt::ShiftModifier) && m_grid->onKeyPress
                && m_grid->onKeyPress(key->key()))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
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

    EditorGrid *m_grid;
};

} // namespace

bool isEnterKey(int key)
{
    return key == 13 || key == Qt::Key_Return || key == Qt::Key_Enter;
}

QStyledItemDelegate *createGridDelegate(EditorGrid *grid)
{
    return new GridDelegate(grid);
}
