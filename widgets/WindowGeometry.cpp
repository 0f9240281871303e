#include "widgets/WindowGeometry.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

BusyWindow::BusyWindow(QWidget *window, bool *flag) : m_window(window), m_flag(flag)
{
    if (m_flag)
        *m_flag = true;
    m_window->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyWindow::~BusyWindow()
{
    // Input that the wait held back still meets the disabled window.
    QCoreApplication::processEvents();
    QApplication::restoreOverrideCursor();
    m_window->setEnabled(true);
    if (m_flag)
        *m_flag = false;
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect room = screen->availableGeometry();
    // A window larger than the room keeps its title bar on the screen.
    const QPoint at(room.x() + qMax(0, (room.width() - frame.width()) / 2),
                    room.y() + qMax(0, (room.height() - frame.height()) / 2));
    window->move(at + (window->pos() - frame.topLeft()));
}

void fitToScreen(QWidget *window, QSize clientSize)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is known once the window manager has decorated the window; until then
    // the margins of a common title bar keep the window inside.
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (frame.isEmpty())
        frame = QSize(8, 32);
    const QSize room = screen->availableGeometry().size() - frame;
    window->resize(clientSize.boundedTo(room).expandedTo(window->minimumSize()));
}

void restoreWindowGeometry(QWidget *window, const QHash<QString, QRect> &remembered, QSize clientSize)
{
    const QRect last = remembered.value(window->objectName());
    fitToScreen(window, last.isValid() ? last.size() : clientSize);
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // The client's place, not the frame's: a window not yet framed has no frame to place, and
    // the window manager put it a title bar's height off at every start.
    const QRect client(last.topLeft(), window->size());
    if (last.isValid() && screen && screen->availableGeometry().contains(client))
        window->setGeometry(client);
    else
        centreOnScreen(window);
}

void rememberWindowGeometry(const QWidget *window, QHash<QString, QRect> &remembered)
{
    remembered.insert(window->objectName(), window->geometry());
}

void makeFixedWindow(QWidget *window, int clientWidth, int clientHeight)
{
    const bool dialog = window->windowType() == Qt::Dialog;
    window->setWindowFlags((dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(clientWidth, clientHeight);
}

void makeResizableWindow(QWidget *window, int clientWidth, int clientHeight)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                           | Qt::WindowCloseButtonHint);
    window->setMinimumSize(clientWidth, clientHeight);
    window->resize(clientWidth, clientHeight);
}

namespace {

// Moves and sizes one widget as its parent's size moves away from the design size.
class ParentFollower : public QObject
{
public:
    ParentFollower(QWidget *widget, int follow, QSize designSize)
        : QObject(widget), m_widget(widget), m_follow(follow), m_design(widget->geometry()),
          m_designSize(designSize)
    {
        widget->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_widget->parentWidget()) {
            const QSize d = m_widget->parentWidget()->size() - m_designSize;
            // A size that does not grow stays as it is now: a label sizes itself to its text.
            const QSize now = m_widget->size();
            m_widget->setGeometry(m_design.x() + (m_follow & FollowRight ? d.width() : 0),
                                  m_design.y() + (m_follow & FollowBottom ? d.height() : 0),
                                  m_follow & GrowWidth ? m_design.width() + d.width() : now.width(),
                                  m_follow & GrowHeight ? m_design.height() + d.height() : now.height());
        }
        return false;
    }

private:
    QWidget *m_widget;
    int m_follow;
    QRect m_design;
    QSize m_designSize;
};

} // namespace

void followParent(QWidget *widget, int follow, QSize designSize)
{
    new ParentFollower(widget, follow, designSize);
}

void followWindowBands(QWidget *titleBand, QWidget *buttonBand, QSize design,
                       const QList<QWidget *> &rightButtons)
{
    followParent(titleBand, GrowWidth, design);
    followParent(buttonBand, GrowWidth | FollowBottom, design);
    for (QWidget *button : rightButtons)
        followParent(button, FollowRight, buttonBand->size());
}

namespace {

class GeometryKeeper : public QObject
{
public:
    GeometryKeeper(QWidget *window, QHash<QString, QRect> &remembered, QSize clientSize)
        : QObject(window), m_window(window), m_remembered(remembered), m_clientSize(clientSize)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous showings and hidings are the window manager's (minimising), not the user's.
        if (watched == m_window && !event->spontaneous()) {
            if (event->type() == QEvent::Show)
                restoreWindowGeometry(m_window, m_remembered, m_clientSize);
            else if (event->type() == QEvent::Hide)
                rememberWindowGeometry(m_window, m_remembered);
        }
        return false;
    }

private:
    QWidget *m_window;
    QHash<QString, QRect> &m_remembered;
    QSize m_clientSize;
};

} // namespace

void keepWindowGeometry(QWidget *window, QHash<QString, QRect> &remembered, QSize clientSize)
{
    new GeometryKeeper(window, remembered, clientSize);
}
