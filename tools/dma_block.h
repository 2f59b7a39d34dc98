// The DMA window's block and code listing without any widget: the 33-byte
// block that carries the destination, the flash source and the snapshot's
// canvas, main image and main window values, and the listing lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/snapshot.h"

namespace zq::dma {

inline constexpr int kBlockLength = 33;

// The converted fields of one run, and the chip-select list's index (-1
// when no item is selected).
struct DmaValues {
    int32_t chip_select_index = 1;
    int32_t x = 0, y = 0, width = 1024, height = 768;
    int32_t source_address = 0, source_width = 1024;
    bool wide_addresses = false;  // "ROM Size > 128Mb"
};

// Writes the block from byte 0 of out, which must hold kBlockLength bytes.
// The fields go in as their low 16 bits, the source address whole.
void Lay_Block(const ControllerSnapshot& snapshot, const DmaValues& values, uint8_t* out);

// The listing for chip select 0 or 1; empty for any other index.
std::vector<std::string> Listing(const DmaValues& values);

}  // namespace zq::dma
