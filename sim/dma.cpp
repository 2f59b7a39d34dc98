// The DMA engine behind request 0x61: takes the canvas, main image and main
// window from the block, then copies a picture stored in a serial flash, row
// after row at the canvas depth, into the canvas.
#include <limits>

#include "sim/block_reader.h"
#include "sim/board.h"

namespace zq::sim {

void Run_Dma(SimulatedBoard& board, std::span<const uint8_t> b) {
    const BlockReader r{b};

    board.set_reg32(reg::kCanvasStart, r.u32(1));
    board.set_reg32(reg::kMainImageStart, r.u32(5));
    board.set_reg16(reg::kCanvasWidth, r.u16(9));
    board.set_reg16(reg::kMainImageWidth, r.u16(11));
    board.set_reg(reg::kCanvasDepth,
                  static_cast<uint8_t>((board.reg(reg::kCanvasDepth) & ~3u) | (b[13] & 3u)));
    board.set_reg16(reg::kMainWindowX, r.u16(14));
    board.set_reg16(reg::kMainWindowY, r.u16(16));

    const int32_t x = int32_t(r.u16(18)), y = int32_t(r.u16(20));
    const int32_t width = int32_t(r.u16(22)), height = int32_t(r.u16(24));
    const uint32_t source = r.u32(26);
    const uint32_t source_width = r.u16(30);
    // A flash in 24-bit mode sees only the low 24 bits of every address, so
    // a picture running past 16 MiB wraps to the chip's start.
    const uint32_t address_mask = b[32] == 1 ? 0xFFFFFFFFu : 0xFFFFFFu;
    const SerialFlash& flash = board.flash(b[0] & 1);

    const Picture canvas = board.canvas();
    const int bpp = Bytes_Per_Pixel(canvas.depth);
    // DMA writes the canvas directly: only the canvas width and the RAM clip.
    const Rect everywhere{0, 0, std::numeric_limits<int32_t>::max(),
                          std::numeric_limits<int32_t>::max()};
    const Rect part = board.writable_part(canvas, Rect{x, y, width, height});
    for (int32_t row = part.y - y; row < part.y - y + part.h; ++row) {
        uint32_t at =
            source + (uint32_t(row) * source_width + uint32_t(part.x - x)) * uint32_t(bpp);
        for (int32_t col = part.x - x; col < part.x - x + part.w; ++col) {
            uint32_t value = 0;
            for (int i = 0; i < bpp; ++i)
                value |= uint32_t(flash.read(at++ & address_mask)) << (8 * i);
            board.put_pixel(canvas, everywhere, x + col, y + row, value);
        }
    }
}

}  // namespace zq::sim
