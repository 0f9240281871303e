#include "widgets/KeyboardFocus.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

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

// A frame in the label's own text colour around it, over it, while it has the focus: as
// readable against the ground as the text is, where a selection's colours were not.
class FocusFrame : public QWidget
{
public:
    explicit FocusFrame(QLabel *label) : QWidget(label)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QWidget *label = parentWidget();
        p.setPen(QPen(label->palette().color(label->foregroundRole()), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

class PressFilter : public QObject
{
public:
    PressFilter(QLabel *label, std::function<void()> press)
        : QObject(label), m_label(label), m_frame(new FocusFrame(label)), m_press(std::move(press))
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!isPressKey(static_cast<QKeyEvent *>(event)))
                return false;
            m_press();
            return true;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            m_frame->setGeometry(m_label->rect());
            m_frame->setVisible(event->type() == QEvent::FocusIn);
            return false;
        default:
            return false;
        }
    }

private:
    QLabel *m_label;
    FocusFrame *m_frame;
    std::function<void()> m_press;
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

void pressableByKey(QLabel *label, std::function<void()> press)
{
    label->installEventFilter(new PressFilter(label, std::move(press)));
    setPressable(label, true);
}

void setPressable(QLabel *label, bool on)
{
    label->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

bool isPressKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int k = key->key();
    return mods == Qt::NoModifier && (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter);
}
