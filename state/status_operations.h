// The status window's own requests, without the window: the refresh, the
// display window clear and the layer choice of the layered models.
#pragma once

#include <string>

#include "state/operation.h"

namespace zq::status {

// Re-reads the snapshot: identity and the four register lists.
OperationResult Refresh(OperationBus bus);

// Request 0x90 with no block, then the refresh.
OperationResult Clear_Display_Window(OperationBus bus);

// Layer 1 to 3 of the model: its start address becomes the canvas and main
// image start in the snapshot (a model without layers keeps the addresses
// it has), and both go out with request 0x46; then the refresh.
OperationResult Select_Layer(OperationBus bus, const std::string& model_text, int layer);

}  // namespace zq::status
