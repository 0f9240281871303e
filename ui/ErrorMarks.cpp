/*
 * Draws red frames over grid cells and around form controls and shows each mark's message as the
 * hint. CellMarks filters the viewport's paint events and wraps the grid's hint handler, so it has
 * to be built after that handler is set: one assigned later would replace the wrapper. FieldMarks
 * gives each control a sibling frame that follows it through an event filter. In both, setMarks
 * replaces the whole previous set.
 */
#include "ui/ErrorMarks.h"

#include "tableeditor/EditorGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QTableWidget>

namespace {

const QColor kMarkColour(0xD0, 0x00, 0x00);

void drawMark(QPainter &painter, const QRect &rect)
{
    painter.setPen(QPen(kMarkColour, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-pixel pen straddles the line, so the inset keeps the stroke inside rect: at width 104
    // it fills columns 0-1 and 102-103.
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
}

// A frame around a control, on its parent, that the mouse goes through.
class MarkFrame : public QWidget
{
public:
    explicit MarkFrame(QWidget *control) : QWidget(control->parentWidget())
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        follow(control);
    }
    void follow(const QWidget *control)
    {
        setGeometry(control->geometry().adjusted(-2, -2, 2, 2));
        setVisible(control->isVisible());
        raise();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawMark(painter, rect());
    }
};

} // namespace

CellMarks::CellMarks(EditorGrid &grid) : QObject(&grid), m_grid(grid)
{
    grid.table()->viewport()->installEventFilter(this);
    // The mark's message before the column's own hint, which stays reachable once it is corrected.
    grid.onGetHint = [this, own = grid.onGetHint](int row, int col) {
        const QString marked = message(col, row);
        return !marked.isEmpty() ? marked : own ? own(row, col) : QString();
    };
}

void CellMarks::setMarks(const QList<CellMark> &marks)
{
    m_marks = marks;
    m_grid.table()->viewport()->update();
}

QString CellMarks::message(int col, int row) const
{
    for (const CellMark &m : m_marks)
        if (m.col == col && m.row == row)
            return m.message;
    return {};
}

bool CellMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || m_painting || m_marks.isEmpty())
        return false;
    // The grid paints its cells first; the frames go on top.
    m_painting = true;
    // This re-enters the filter, where m_painting lets the event through to the grid. Returning
    // true afterwards keeps the grid from painting over the frames.
    QCoreApplication::sendEvent(watched, event);
    m_painting = false;
    QTableWidget *table = m_grid.table();
    QPainter painter(table->viewport());
    for (const CellMark &m : m_marks) {
        // The model counts from 0, so column 3, row 5 is index (4, 2). A header cell gives an
        // invalid index and gets no frame.
        const QRect cell = table->visualRect(table->model()->index(m.row - 1, m.col - 1));
        if (cell.isValid())
            drawMark(painter, cell);
    }
    return true;
}

FieldMarks::~FieldMarks()
{
    // The frames are children of the controls' parent. If that went first, the QPointer is null
    // and delete does nothing.
    for (const Mark &m : std::as_const(m_marks))
        delete m.frame;
}

void FieldMarks::setMarks(const QList<QPair<QWidget *, QString>> &marks)
{
    QHash<const QWidget *, Mark> next;
    for (const auto &[control, message] : marks) {
        if (!control || next.contains(control))
            continue;
        // A control marked before keeps its frame and saved hint, because its tooltip is now the
        // old message. What take leaves in m_marks is no longer marked.
        Mark mark = m_marks.take(control);
        if (!mark.control) {
            mark = {control, new MarkFrame(control), control->toolTip()};
            control->installEventFilter(this);
        }
        control->setToolTip(message);
        next.insert(control, mark);
    }
    for (const Mark &m : std::as_const(m_marks))
        unmark(m);
    m_marks = std::move(next);
}

void FieldMarks::unmark(const Mark &mark)
{
    delete mark.frame;
    if (mark.control) {
        mark.control->removeEventFilter(this);
        mark.control->setToolTip(mark.ownHint);
    }
}

bool FieldMarks::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (const auto it = m_marks.constFind(static_cast<QWidget *>(watched));
            it != m_marks.cend() && it->frame)
            static_cast<MarkFrame *>(it->frame.data())->follow(it->control);
        break;
    default:
        break;
    }
    return false;
}
