// The "sim ..." lines of automation scripts: faults, hot-plug and saving the
// panel, while the tool runs.
#pragma once

#include <QString>
#include <QStringList>

namespace zq::sim {
class SimulatedUsb;
}

namespace zq {

class PanelWindow;

// Returns an error text, empty on success.
QString Run_Sim_Command(sim::SimulatedUsb* usb, PanelWindow* panel, const QStringList& args);

}  // namespace zq
