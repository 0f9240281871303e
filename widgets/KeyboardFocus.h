#pragma once

class QAbstractItemView;
class QKeyEvent;
class QWidget;

// Tab moves between a view's cells; Ctrl+Tab and Ctrl+Shift+Tab (Qt's keys for leaving a
// table) move the focus to the window's next or previous control, so that no grid traps it.
void leaveWithCtrlTab(QAbstractItemView *view);
// Whether the key is Ctrl+Tab or Ctrl+Shift+Tab; forward tells which.
bool isLeavingKey(const QKeyEvent *key, bool *forward);
// The focus to the window's next (or previous) control that is not inside from.
void focusOutOf(QWidget *from, bool forward);
