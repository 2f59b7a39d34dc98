// Keeps the keyboard focus on what the user can see: a control that lies
// wholly or partly outside its window's client area (a column that comes
// into view only when the window is widened) is left out of the Tab chain
// until the window shows it whole, and gives the focus up when the window
// is made smaller. A button that erases or writes never takes the focus
// while out of sight.
#pragma once

class QWidget;

namespace zq {

// Checks again on every resize and show of window.
void Keep_Focus_In_View(QWidget* window);

}  // namespace zq
