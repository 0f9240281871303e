#pragma once

#include <QAccessible>

class QWidget;

// The role assistive technology is told for a widget that Qt would call a plain pane: the main
// window (a QWidget, not a dialog) is a window, a line drawn for looks a separator, not a frame.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);
