#pragma once

#include <QStringList>

class QWidget;

// The texts of a window's labels, buttons and header sections that do not fit
// their place: neither whole within it (inside the window, left of the next
// button, inside the frame around them) nor cut with "…" and shown whole as
// the hint. Each entry names the widget and what it shows.
QStringList unfitTexts(const QWidget *window);
