// All of the tool's windows, created as the tool creates them, on a
// simulated board with scripted prompts; gone with the fixture.
#pragma once

#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "app/window_set.h"
#include "link/bridge_link.h"
#include "sim/usb_sim.h"

namespace zq::test {

class SimulatedWindows {
public:
    SimulatedWindows() {
        prompts().Set_Scripted(true);
        usb_ = sim::SimulatedUsb::With_Board({});
        link_ = std::make_unique<BridgeLink>(*usb_);
        context.link = link_.get();
        set = Create_Windows(context, "Simulated board");
    }
    ~SimulatedWindows() {
        // The main window owns the others: they go first.
        for (auto it = set.all.rbegin(); it != set.all.rend(); ++it)
            if (*it != set.main) delete *it;
        delete set.main;
    }
    SimulatedWindows(const SimulatedWindows&) = delete;
    SimulatedWindows& operator=(const SimulatedWindows&) = delete;

    QWidget* Find(const QString& cls) const { return Find_Window(set, cls); }

    Context context;  // what the windows are handed
    WindowSet set;

private:
    std::unique_ptr<sim::SimulatedUsb> usb_;
    std::unique_ptr<BridgeLink> link_;
};

}  // namespace zq::test
