// Enter and Return press the push or tool button that has the focus, in
// any window, as they do in a dialog; Space already does.
#pragma once

class QWidget;

namespace zq {

// Watches window's keys; a button inside a window of its own (a dialog)
// is left to that window.
void Let_Enter_Press_Buttons(QWidget* window);

}  // namespace zq
