/*
 * Sends one figure over the bus: its block has to be loaded before the draw request goes out, and
 * the listing comes from the same values as the block.
 */
#include "graphics/draw_operation.h"

#include "link/bridge_link.h"
#include "link/requests.h"

namespace zq::draw {

OperationResult Run(OperationBus bus, Figure figure, bool fill, const DrawValues& values,
                    const std::string& colour_text) {
    RequestSequence seq(bus);
    seq.Load(Lay_Block(figure, fill, values, bus.link.transfer_buffer), timeout::kDefault);
    seq.Request(req::kDraw, timeout::kDefault);
    seq.Refresh();
    const auto lines = Listing(figure, fill, values, colour_text);
    return seq.Result({lines.begin(), lines.end()});
}

}  // namespace zq::draw
