#pragma once

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QLabel;
class QWidget;

// Tab moves between a view's cells; Ctrl+Tab and Ctrl+Shift+Tab (Qt's keys for leaving a
// table) move the focus to the window's next or previous control, so that no grid traps it.
void leaveWithCtrlTab(QAbstractItemView *view);
// Whether the key is Ctrl+Tab or Ctrl+Shift+Tab; forward tells which.
bool isLeavingKey(const QKeyEvent *key, bool *forward);
// The focus to the window's next (or previous) control that is not inside from.
void focusOutOf(QWidget *from, bool forward);

// A label that acts on a click (a link, a language entry) takes the focus too, shows it
// highlighted and acts on Enter or Space; setPressable(label, false) takes that back.
void pressableByKey(QLabel *label, std::function<void()> press);
void setPressable(QLabel *label, bool on);
// Whether the key presses a button: Space, Enter or Return without a modifier but Keypad.
bool isPressKey(const QKeyEvent *key);
