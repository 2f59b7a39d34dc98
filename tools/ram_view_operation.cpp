/*
 * Sends a view position as a block, a request and a refresh, and runs scroll ticks through that
 * same sequence.
 */
#include "tools/ram_view_operation.h"

#include "link/bridge_link.h"
#include "link/requests.h"

namespace zq::ramview {

OperationResult Move(OperationBus bus, int x_position, int y_position) {
    RequestSequence seq(bus);
    // Fills the link's transfer buffer, so it has to come before Load.
    Lay_View_Block(x_position, y_position, bus.link.transfer_buffer);
    seq.Load(kBlockLength, timeout::kShort);
    seq.Request(req::kMainWindowPosition, timeout::kShort);
    seq.Refresh();
    return seq.Result();
}

ScrollTick Scroll_Tick(OperationBus bus, const ScrollInput& in) {
    ScrollTick tick{Next_Scroll(in.horizontal, in.x, in.x_maximum, in.vertical, in.y, in.y_maximum),
                    in.x,
                    in.y,
                    {}};
    if (tick.step == Scroll::Stop) return tick;
    // From x 5, y 9, Right sends 6, 9 and any other step 5, 10; the maxima are not checked here.
    if (tick.step == Scroll::Right)
        ++tick.x;
    else
        ++tick.y;
    tick.operation = Move(bus, tick.x, tick.y);
    return tick;
}

}  // namespace zq::ramview
