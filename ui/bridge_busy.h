// While a flash step runs, nothing the user can reach may send:
// in every window but the main window and the flash window each control
// whose click or change sends is disabled, and a window's own timer (the RAM
// view's scroll) pauses; tabs, other fields, loading files and reading
// values stay usable. When the step ends everything is put back as it was
// and the timers run on.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace zq {

class BridgeSession;

// Marks a control whose click or change sends to the board.
void Mark_Sending(QWidget* control);

// windows: those whose sending controls are closed while a step runs.
void Guard_While_Step_Runs(BridgeSession& session, const std::vector<QWidget*>& windows);

// The window is being closed during a flash step: asks "A flash step is
// running. Cancel it and close?" and, on Yes, cancels the step with cancel
// (the flash window's Cancel) and has the session close the window once
// the step has stopped, within one piece or poll. Asked once: a close while
// the window already waits for the step does nothing more.
void Cancel_Step_To_Close(BridgeSession& session, QWidget* window,
                          const std::function<void()>& cancel);

}  // namespace zq
