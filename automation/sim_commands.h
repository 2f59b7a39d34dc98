// Runs the "sim ..." lines of automation scripts: faults, hot-plug and saving
// the panel, while the tool runs.
#pragma once

#include <QString>

namespace zq::sim {
class SimulatedUsb;
}

namespace zq {

class PanelWindow;
struct SimCommand;

// Returns an error text, empty on success.
QString Run_Sim_Command(sim::SimulatedUsb& usb, PanelWindow& panel, const SimCommand& command);

}  // namespace zq
