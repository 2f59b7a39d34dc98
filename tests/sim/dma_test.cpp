// The simulated DMA: a picture stored in a serial flash copied into the
// canvas, with the block's canvas settings and address width.
#include <gtest/gtest.h>

#include <array>

#include "link/block_bytes.h"
#include "link/requests.h"
#include "sim/board.h"

namespace zq::sim {
namespace {

// The defaults copy a single 16 bpp pixel from address 0 of chip 1 to (0, 0) of a 1024-wide
// canvas. Cases name the fields they need, and designated initializers must follow the declaration
// order, so moving a field here can stop the callers compiling.
struct DmaRun {
    int chip_select = 1;
    uint32_t canvas_start = 0;
    int canvas_width = 1024;
    int depth = 1;
    int x = 0, y = 0, w = 1, h = 1;
    uint32_t source = 0;
    int source_width = 1;
    bool wide = false;
};

class DmaTest : public ::testing::Test {
protected:
    SimulatedBoard board{Model::M5198};

    void Run(const DmaRun& r) {
        std::array<uint8_t, 33> b{};
        b[0] = uint8_t(r.chip_select);
        // Multi-byte fields go in big-endian. The start and the width each fill two neighbouring
        // fields with the same value, and bytes 14 to 17 stay zero.
        Put_Be32(&b[1], r.canvas_start);
        Put_Be32(&b[5], r.canvas_start);
        Put_Be16(&b[9], r.canvas_width);
        Put_Be16(&b[11], r.canvas_width);
        b[13] = uint8_t(r.depth);
        Put_Be16(&b[18], r.x);
        Put_Be16(&b[20], r.y);
        Put_Be16(&b[22], r.w);
        Put_Be16(&b[24], r.h);
        Put_Be32(&b[26], r.source);
        Put_Be16(&b[30], r.source_width);
        b[32] = r.wide ? 1 : 0;
        // A failed ASSERT returns from this helper alone: the copy is not requested after a
        // refused block, but the calling test carries on.
        ASSERT_EQ(board.control_out(req::kLoadBlock, b.data(), 33), 33);
        ASSERT_EQ(board.control_out(req::kDma, nullptr, 0), 0);
    }
    void Store(int cs, uint32_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t v : bytes) board.flash(cs).program(address++, v);
    }
    uint32_t Pixel(int x, int y) { return board.get_pixel(board.canvas(), x, y); }
};

TEST_F(DmaTest, CopiesTheBlockOutOfAWiderStoredPicture) {
    // A 3 x 2 picture at 16 bpp, stored 3 wide at 0x100; copy its right 2 x 2.
    Store(1, 0x100, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0});
    // 0x102 is one 2-byte pixel into the stored row, so the first row reads 2 and 3. The next row
    // starts 3 * 2 bytes later at 0x108 and reads 5 and 6.
    Run({.x = 7, .y = 9, .w = 2, .h = 2, .source = 0x102, .source_width = 3});
    EXPECT_EQ(Pixel(7, 9), 2u);
    EXPECT_EQ(Pixel(8, 9), 3u);
    EXPECT_EQ(Pixel(7, 10), 5u);
    EXPECT_EQ(Pixel(8, 10), 6u);
    EXPECT_EQ(Pixel(9, 9), 0u);
}

TEST_F(DmaTest, TakesTheCanvasFromTheBlock) {
    Store(1, 0, {0x11, 0x22, 0x33});
    Run({.canvas_start = 0x1000,
         .canvas_width = 64,
         .depth = 2,
         .x = 1,
         .y = 1,
         .source_width = 1});
    EXPECT_EQ(board.canvas().start, 0x1000u);
    EXPECT_EQ(board.canvas().width, 64);
    EXPECT_EQ(board.canvas_depth(), 2);
    // Pixel (1, 1) is number 64 + 1 in the canvas, and depth 2 takes three bytes per pixel, so it
    // starts 195 bytes after the canvas start.
    EXPECT_EQ(board.ram()[0x1000 + (64 + 1) * 3], 0x11);
    EXPECT_EQ(board.ram()[0x1000 + (64 + 1) * 3 + 2], 0x33);
}

TEST_F(DmaTest, ChipSelectAndAddressWidth) {
    // Each call programs one pixel, so a second pixel read from elsewhere shows the 0xFF of
    // unprogrammed flash.
    Store(0, 0, {0xA0, 0});
    Store(1, 0, {0xB0, 0});
    Store(1, 0x1000000, {0xC0, 0});
    Store(1, 0xFFFFFE, {0xD0, 0});
    struct Case {
        const char* name;
        int cs;
        uint32_t source;
        bool wide;
        std::array<uint32_t, 2> pixels;
    };
    const Case cases[] = {
        {"CS0", 0, 0, false, {0xA0, 0xFF}},
        {"CS1", 1, 0, false, {0xB0, 0xFF}},
        {"16 MiB with 24-bit addresses", 1, 0x1000000, false, {0xB0, 0xFF}},
        {"16 MiB with 32-bit addresses", 1, 0x1000000, true, {0xC0, 0xFF}},
        // The second pixel runs past 24 bits and wraps to the chip's start.
        {"wrapping at 16 MiB", 1, 0xFFFFFE, false, {0xD0, 0xB0}},
    };
    for (const Case& c : cases) {
        Run({.chip_select = c.cs, .w = 2, .source = c.source, .source_width = 2, .wide = c.wide});
        EXPECT_EQ(Pixel(0, 0), c.pixels[0]) << c.name;
        // Two unprogrammed bytes make 0xFFFF at 16 bpp; the mask lets the table give just the low
        // byte.
        EXPECT_EQ(Pixel(1, 0) & 0xFF, c.pixels[1] & 0xFF) << c.name;
    }
}

TEST_F(DmaTest, PixelsPastTheCanvasOrRamAreDropped) {
    Store(1, 0, {1, 0, 2, 0});
    // The second pixel would land at x = 4, which in a 4-wide canvas is the memory of (0, 1).
    Run({.canvas_width = 4, .x = 3, .w = 2, .source_width = 2});
    EXPECT_EQ(board.get_pixel({0, 4, 1}, 3, 0), 1u);
    EXPECT_EQ(board.get_pixel({0, 4, 1}, 0, 1), 0u) << "no wrap to the next row";
    // A canvas at the very end of the RAM: nothing written, no crash.
    Run({.canvas_start = uint32_t(board.ram().size() - 1), .w = 4, .h = 4, .source_width = 4});
}

}  // namespace
}  // namespace zq::sim
