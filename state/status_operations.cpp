/*
 * Carries out the status window's actions, each with a fresh RequestSequence that ends in a
 * snapshot re-read, so transfers_ok covers that closing read too.
 */
#include "state/status_operations.h"

#include "link/block_bytes.h"
#include "link/bridge_link.h"
#include "link/requests.h"
#include "state/layers.h"
#include "state/snapshot.h"

namespace zq::status {

OperationResult Refresh(OperationBus bus) {
    RequestSequence seq(bus);
    seq.Refresh();
    return seq.Result();
}

OperationResult Clear_Display_Window(OperationBus bus) {
    RequestSequence seq(bus);
    seq.Request(req::kClearDisplay, timeout::kShort);
    seq.Refresh();
    return seq.Result();
}

OperationResult Select_Layer(OperationBus bus, const std::string& model_text, int layer) {
    ControllerSnapshot& s = bus.snapshot;
    if (const auto address = Layer_Start_Address(model_text, layer)) {
        // Changed before anything is sent; a whole display reply in the closing refresh then
        // replaces both addresses with the controller's own.
        s.canvas_start_address = static_cast<int32_t>(*address);
        s.main_image_start_address = static_cast<int32_t>(*address);
    }
    RequestSequence seq(bus);
    // Layer 2 of "5192" puts 0x1C0000 into bytes 0 to 3 and again into 4 to 7.
    Put_Be32(bus.link.transfer_buffer, s.canvas_start_address);
    Put_Be32(bus.link.transfer_buffer + 4, s.main_image_start_address);
    seq.Load(8, timeout::kShort);
    seq.Request(req::kLayerSelect, timeout::kShort);
    seq.Refresh();
    return seq.Result();
}

}  // namespace zq::status
