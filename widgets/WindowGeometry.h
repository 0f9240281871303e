#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// The busy cursor and a disabled window for the length of a blocking wait:
// input made meanwhile reaches only disabled widgets and is dropped, not queued
// for the moment the wait ends. The flag, if any, is true meanwhile.
class BusyWindow
{
public:
    explicit BusyWindow(QWidget *window, bool *flag = nullptr);
    ~BusyWindow();
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    QWidget *m_window;
    bool *m_flag;
};

// Every dialog opens in the middle of its screen, not of its owner.
void centreOnScreen(QWidget *window);
// Resizes the window to its client size, or less where its screen's free area is smaller.
void fitToScreen(QWidget *window, QSize clientSize);
// The size and place the window had when it was last hidden, by its object name
// (the client's rectangle); the client size, centred, when none is known or the place
// is no longer on the screen.
void restoreWindowGeometry(QWidget *window, const QHash<QString, QRect> &remembered, QSize clientSize);
void rememberWindowGeometry(const QWidget *window, QHash<QString, QRect> &remembered);

// A fixed-size window whose title bar offers only the system menu and close box.
void makeFixedWindow(QWidget *window, int clientWidth, int clientHeight);
// A window that can be made larger than its client size, never smaller.
void makeResizableWindow(QWidget *window, int clientWidth, int clientHeight);
// How a widget placed for its parent's design size follows the parent's resizing:
// it keeps its distance to each edge named, growing when it keeps both of a side.
enum Follow { FollowRight = 1, FollowBottom = 2, GrowWidth = 4, GrowHeight = 8 };
void followParent(QWidget *widget, int follow, QSize designSize);
// The title and button bands of a resizable window laid out for design: both as
// wide as the window, the button band along its bottom with rightButtons at its right end.
void followWindowBands(QWidget *titleBand, QWidget *buttonBand, QSize design,
                       const QList<QWidget *> &rightButtons);
// Each showing restores the window's remembered size and place (restoreWindowGeometry),
// each hiding remembers them; remembered outlives the window.
void keepWindowGeometry(QWidget *window, QHash<QString, QRect> &remembered, QSize clientSize);
