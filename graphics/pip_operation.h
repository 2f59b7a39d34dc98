// The picture-in-picture window's requests without the window. Every one
// sends one PIP's settings with request 0x80 and ends with the snapshot
// re-read; they differ in what they switch first. The window checks and
// reads its fields into the settings before it runs one.
#pragma once

#include "graphics/pip_block.h"
#include "state/operation.h"

namespace zq::pip {

// Makes PIP 1 (pip 0) or PIP 2 (pip 1) the selected one and marks it on or
// off in the snapshot. The window does this before reading its fields, so a
// field that stops the send still leaves the switch made.
void Mark_Switched(ControllerSnapshot& snapshot, int pip, bool on);

// Sends the selected PIP's settings, on or off as the snapshot has it, and
// keeps them in the snapshot's PIP fields.
OperationResult Set(OperationBus bus, const PipSettings& settings);
// Mark_Switched, then Set.
OperationResult Switch_On(OperationBus bus, int pip, const PipSettings& settings);
OperationResult Switch_Off(OperationBus bus, int pip, const PipSettings& settings);
// One step of a drag: the selected PIP's settings with the display position
// moved to at.
OperationResult Drag_Step(OperationBus bus, PipSettings settings, Point at);

}  // namespace zq::pip
