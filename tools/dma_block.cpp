/*
 * Turns one set of DMA values into the block to be sent and into the matching C lines. The block
 * also takes canvas, main image and main window values from the snapshot, while the listing rests
 * on the caller's values alone.
 */
#include "tools/dma_block.h"

#include "link/block_bytes.h"

namespace zq::dma {

void Lay_Block(const ControllerSnapshot& s, const DmaValues& v, uint8_t* out) {
    // With no item selected the index is -1, which the cast stores as 255.
    out[0] = static_cast<uint8_t>(v.chip_select_index);
    Put_Be32(out + 1, s.canvas_start_address);
    Put_Be32(out + 5, s.main_image_start_address);
    Put_Be16(out + 9, s.canvas_image_width);
    Put_Be16(out + 11, s.main_image_width);
    out[13] = static_cast<uint8_t>(s.canvas_depth_code);
    Put_Be16(out + 14, s.main_window_x);
    Put_Be16(out + 16, s.main_window_y);
    Put_Be16(out + 18, v.x);
    Put_Be16(out + 20, v.y);
    Put_Be16(out + 22, v.width);
    Put_Be16(out + 24, v.height);
    // Four bytes from 26 put the source width at 30 and the flag at 32, the last of the 33.
    Put_Be32(out + 26, v.source_address);
    Put_Be16(out + 30, v.source_width);
    out[32] = v.wide_addresses ? 1 : 0;
}

std::vector<std::string> Listing(const DmaValues& v) {
    if (v.chip_select_index != 0 && v.chip_select_index != 1) return {};
    const std::string n = std::to_string(v.chip_select_index);
    // An address above 2147483647 is held as a negative int32_t; the cast prints -1 as 4294967295.
    auto u = [](int32_t value) { return std::to_string(static_cast<uint32_t>(value)); };
    const std::string call = std::string(v.wide_addresses ? "DMA_32bit(" : "DMA_24bit(") + n +
                             ",0," + u(v.x) + "," + u(v.y) + "," + u(v.width) + "," + u(v.height) +
                             "," + u(v.source_width) + "," + u(v.source_address) + ");";
    if (!v.wide_addresses) return {call};
    return {"switch_24bits_to_32bits(" + n + ");", call};
}

}  // namespace zq::dma
