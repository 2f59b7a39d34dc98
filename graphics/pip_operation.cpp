/*
 * The operations here end in Set, which copies the settings into the snapshot, lays the block in
 * the link's transfer buffer, loads it, sends the request and refreshes. Mark_Switched has to run
 * before Set, because Set takes both the PIP number and its on/off state from the snapshot, not
 * from arguments.
 */
#include "graphics/pip_operation.h"

#include "link/bridge_link.h"
#include "link/requests.h"
#include "state/snapshot.h"

namespace zq::pip {

void Mark_Switched(ControllerSnapshot& s, int pip, bool on) {
    (pip == 0 ? s.pip1_enabled : s.pip2_enabled) = on ? 1 : 0;
    s.selected_pip = pip;
}

OperationResult Set(OperationBus bus, const PipSettings& settings) {
    ControllerSnapshot& s = bus.snapshot;
    // A selected_pip other than 1 falls back to index 0, the first PIP.
    const int pip = s.selected_pip == 1 ? 1 : 0;
    s.pip_image_start_address = int32_t(settings.start_address);
    s.pip_image_width = int32_t(settings.image_width);
    s.pip_window_width = int32_t(settings.window_width);
    s.pip_window_height = int32_t(settings.window_height);
    s.pip_image_x = int32_t(settings.image_x);
    s.pip_image_y = int32_t(settings.image_y);
    s.pip_display_x = int32_t(settings.display_x);
    s.pip_display_y = int32_t(settings.display_y);

    RequestSequence seq(bus);
    uint8_t* block = bus.link.transfer_buffer;
    const bool on = (pip == 0 ? s.pip1_enabled : s.pip2_enabled) == 1;
    // Lay_Block gets the PIP number counted from 1, so index 1 is passed as 2.
    Lay_Block(on, pip + 1, settings, block);
    seq.Load(kBlockLength, timeout::kDefault);
    seq.Request(req::kPip, timeout::kDefault);
    // Listed from the block as sent, before the re-read reuses the buffer.
    std::vector<std::string> listing = {Listing(block, settings)};
    seq.Refresh();
    return seq.Result(std::move(listing));
}

OperationResult Switch_On(OperationBus bus, int pip, const PipSettings& settings) {
    Mark_Switched(bus.snapshot, pip, true);
    return Set(bus, settings);
}

OperationResult Switch_Off(OperationBus bus, int pip, const PipSettings& settings) {
    Mark_Switched(bus.snapshot, pip, false);
    return Set(bus, settings);
}

// The settings are a copy, so the caller's own keep their position; the snapshot still takes the
// moved one through Set.
OperationResult Drag_Step(OperationBus bus, PipSettings settings, Point at) {
    settings.display_x = at.x;
    settings.display_y = at.y;
    return Set(bus, settings);
}

}  // namespace zq::pip
