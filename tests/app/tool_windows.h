// Every window of the tool on a simulated board, made as the tool makes
// them at start, and deleted (owned windows first) when the test is done.
#pragma once

#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "app/window_set.h"
#include "link/bridge_link.h"
#include "sim/usb_sim.h"

namespace zq::test {

struct ToolWindows {
    std::unique_ptr<sim::SimulatedUsb> usb = sim::SimulatedUsb::With_Board({});
    BridgeLink link{*usb};
    Context context;
    WindowSet set;

    ToolWindows() {
        prompts().Set_Scripted(true);
        context.link = &link;
        set = Create_Windows(context, "Simulated board");
    }
    ~ToolWindows() {
        for (auto it = set.all.rbegin(); it != set.all.rend(); ++it)
            if (*it != set.main) delete *it;
        delete set.main;
    }
    ToolWindows(const ToolWindows&) = delete;
    ToolWindows& operator=(const ToolWindows&) = delete;
};

}  // namespace zq::test
