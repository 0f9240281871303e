#include "widgets/KeyboardFocus.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace {

class CtrlTabFilter : public QObject
{
public:
    explicit CtrlTabFilter(QAbstractItemView *view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        bool forward = true;
        if (watched != m_view || event->type() != QEvent::KeyPress
            || !isLeavingKey(static_cast<QKeyEvent *>(event), &forward))
            return false;
        focusOutOf(m_view, forward);
        return true;
    }

private:
    QAbstractItemView *m_view;
};

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
}

} // namespace

void leaveWithCtrlTab(QAbstractItemView *view)
{
    view->installEventFilter(new CtrlTabFilter(view));
}

bool isLeavingKey(const QKeyEvent *key, bool *forward)
{
    if (!(key->modifiers() & Qt::ControlModifier)
        || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
        return false;
    *forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    return true;
}

void focusOutOf(QWidget *from, bool forward)
{
    QWidget *w = from;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w->window() == from->window() && w != from && !from->isAncestorOf(w) && takesTab(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w != from);
}
