#include "ui/CategoryPanel.h"

#include "widgets/KeyboardFocus.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

CategoryPanel::CategoryPanel(QWidget *parent) : QWidget(parent), m_content(new QWidget(this))
{
    m_content->setObjectName(QStringLiteral("content"));
    m_content->move(0, HeaderHeight);
    setCursor(Qt::ArrowCursor);
    // The header folds by key as by click; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    applyHeight();
}

void CategoryPanel::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

// The focus frame around the header comes and goes with the focus.
void CategoryPanel::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void CategoryPanel::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CategoryPanel::keyPressEvent(QKeyEvent *event)
{
    if (!isPressKey(event))
        return QWidget::keyPressEvent(event);
    setCollapsed(!m_collapsed);
}

void CategoryPanel::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    // The signal comes last, so its receivers already find the new height in place.
    m_collapsed = collapsed;
    applyHeight();
    emit collapsedChanged(collapsed);
}

void CategoryPanel::fitToContent(int bottomMargin)
{
    int bottom = 0;
    // isHidden() looks at a control's own state, so measuring works while the panel is folded too.
    // With the lowest control at y 60, 21 high, and a margin of 8, the content is 89 high and the
    // open panel 113.
    for (QWidget *child : m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            bottom = qMax(bottom, child->geometry().y() + child->height());
    }
    m_contentHeight = bottom + bottomMargin;
    applyHeight();
}

void CategoryPanel::applyHeight()
{
    // Folded content is hidden, so its controls leave the tab chain too.
    m_content->setVisible(!m_collapsed);
    // Resized here as well as in resizeEvent(): a folded panel keeps its height when the content
    // height changes, so no resize event would follow.
    m_content->resize(width(), m_contentHeight);
    setFixedHeight(m_collapsed ? HeaderHeight : expandedHeight());
}

void CategoryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_content->resize(width(), m_contentHeight);
}

void CategoryPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // The release may happen outside the panel after a press inside it. A point above it has a
    // negative y and would pass the header test alone, hence the rect() test.
    if (event->button() == Qt::LeftButton && event->position().y() < HeaderHeight
        && rect().contains(event->position().toPoint())) {
        setCollapsed(!m_collapsed);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CategoryPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect header(0, 0, width(), HeaderHeight);
    p.fillRect(header, palette().button());
    p.setPen(palette().mid().color());
    p.drawLine(header.bottomLeft(), header.bottomRight());

    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(palette().buttonText().color());
    p.drawText(header.adjusted(8, 0, -28, 0), Qt::AlignVCenter | Qt::AlignLeft, m_title);

    // Chevron: points up while open (click folds), down while folded.
    const int cx = width() - 16, cy = HeaderHeight / 2, d = m_collapsed ? 1 : -1;
    QPainterPath chevron;
    chevron.moveTo(cx - 5, cy - 2 * d);
    chevron.lineTo(cx, cy + 3 * d);
    chevron.lineTo(cx + 5, cy - 2 * d);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().buttonText().color(), 2));
    p.drawPath(chevron);

    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().highlight().color(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(header.adjusted(1, 1, -1, -1));
    }
}
