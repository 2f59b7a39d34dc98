// The RAM view's requests without the window: moving the main window over
// the canvas (request 0x45, then the snapshot re-read), and one tick of the
// scroll function, which moves one step along the chosen direction.
#pragma once

#include "state/operation.h"
#include "tools/ram_view_block.h"

namespace zq::ramview {

OperationResult Move(OperationBus bus, int x_position, int y_position);

struct ScrollInput {
    bool horizontal = false;
    int x = 0, x_maximum = 0;
    bool vertical = false;
    int y = 0, y_maximum = 0;
};

struct ScrollTick {
    Scroll step = Scroll::Stop;  // Stop: nothing was sent; the timer stops
    int x = 0, y = 0;            // the slider positions after the tick
    OperationResult operation;
};

ScrollTick Scroll_Tick(OperationBus bus, const ScrollInput& input);

}  // namespace zq::ramview
