// What the LCD shows: the main window, then PIP 2, then PIP 1 on top, each
// read from display RAM at the main window depth and clipped to the panel.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/board.h"

namespace zq::sim {

struct PanelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, row after row
};

PanelImage Compose_Panel(const SimulatedBoard& board);

}  // namespace zq::sim
