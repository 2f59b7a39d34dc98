// What the LCD shows: the main window, then PIP 2, then PIP 1 on top, each
// read from display RAM at the main window depth and clipped to the panel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/board.h"

namespace zq::sim {

struct PanelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, row after row
};

// One PIP as its register bank describes it.
struct PipLayout {
    bool on = false;
    uint32_t image_start = 0;
    int32_t image_width = 0, image_x = 0, image_y = 0;
    int32_t display_x = 0, display_y = 0, width = 0, height = 0;
    bool operator==(const PipLayout&) const = default;
};

// Everything the panel's picture is made from besides the pixels: two equal
// layouts over display RAM of the same generation show the same picture.
struct PanelLayout {
    int width = 0, height = 0;
    int depth = 0;  // the main window depth, which the PIPs share
    uint32_t main_start = 0;
    int32_t main_width = 0, main_x = 0, main_y = 0;
    std::array<PipLayout, 2> pip{};  // [0] is PIP 1, drawn on top
    uint64_t ram_generation = 0;
    bool operator==(const PanelLayout&) const = default;
};

PanelLayout Panel_Layout(const SimulatedBoard& board);

PanelImage Compose_Panel(const SimulatedBoard& board);

// Composes again only the pixels of area (panel coordinates, clipped to the
// panel) into out, which holds the panel as composed for an earlier layout
// of the same size.
void Compose_Panel_Area(const SimulatedBoard& board, const PanelLayout& layout, PanelImage& out,
                        const Rect& area);

// The parts of the panel that can differ between two layouts: nothing when
// they are equal; the places a PIP left and took when only PIPs changed
// (overlapping places merged); the whole panel otherwise.
std::vector<Rect> Changed_Areas(const PanelLayout& before, const PanelLayout& after);

}  // namespace zq::sim
