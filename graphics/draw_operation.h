// The drawing window's Run without the window: lays the figure's block,
// sends it with request 0x65, re-reads the snapshot and lists the code.
#pragma once

#include <string>

#include "graphics/draw_block.h"
#include "state/operation.h"

namespace zq::draw {

// colour_text is the colour field as typed, for the listing.
OperationResult Run(OperationBus bus, Figure figure, bool fill, const DrawValues& values,
                    const std::string& colour_text);

}  // namespace zq::draw
