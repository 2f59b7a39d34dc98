// Runs the "sim ..." lines of automation scripts: faults, hot-plug and saving
// the panel, while the tool runs.
#pragma once

#include "base/result.h"

namespace zq::sim {
class SimulatedUsb;
}

namespace zq {

class PanelWindow;
struct SimCommand;

// Done, or why not.
Result<> Run_Sim_Command(sim::SimulatedUsb& usb, PanelWindow& panel, const SimCommand& command);

}  // namespace zq
