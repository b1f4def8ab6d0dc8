#pragma once

#include <functional>

class QWidget;

// Runs fn when the box gets the keyboard focus.
void OnGotFocus(QWidget* box, std::function<void()> fn);

// Runs fn when the focus moves from the box to another control. Focus that leaves with the whole
// window (another window activated, a message box or a menu popping up) is not a lost focus.
void OnLostFocus(QWidget* box, std::function<void()> fn);
