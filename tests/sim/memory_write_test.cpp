// The simulated memory write: active window, graphic cursor, then bulk
// pixels in canvas format through the window.
#include <gtest/gtest.h>

#include <vector>

#include "link/requests.h"
#include "sim/board.h"

namespace zq::sim {
namespace {

class MemoryWriteTest : public ::testing::Test {
protected:
    SimulatedBoard board{Model::M5198};

    // The tool's sequence: 8-byte window block, its first four bytes again
    // for the cursor, then the two start requests.
    void Start(int x, int y, int w, int h) {
        const uint8_t block[8] = {uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8), uint8_t(y),
                                  uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 8), uint8_t(h)};
        ASSERT_EQ(board.control_out(req::kLoadBlock, block, 8), 8);
        ASSERT_EQ(board.control_out(req::kMpuWindow, nullptr, 0), 0);
        ASSERT_EQ(board.control_out(req::kLoadBlock, block, 4), 4);
        ASSERT_EQ(board.control_out(req::kMpuCursor, nullptr, 0), 0);
        ASSERT_EQ(board.control_out(req::kMpuStart, nullptr, 0), 0);
        ASSERT_EQ(board.control_out(req::kMpuWriteData, nullptr, 0), 0);
    }
    int Bulk(std::vector<uint8_t> bytes) { return board.bulk_out(bytes.data(), int(bytes.size())); }
    uint32_t Pixel(int x, int y) { return board.get_pixel(board.canvas(), x, y); }
};

TEST_F(MemoryWriteTest, FillsTheWindowRowByRowFromTheCursor) {
    Start(10, 20, 3, 2);
    // The pieces split a 16-bit pixel; the board must keep its half.
    EXPECT_EQ(Bulk({0x01, 0x00, 0x02, 0x00, 0x03}), 5);
    EXPECT_EQ(Bulk({0x00, 0x04, 0x00, 0x05, 0x00, 0x06, 0x00}), 7);
    EXPECT_EQ(Pixel(10, 20), 1u);
    EXPECT_EQ(Pixel(12, 20), 3u);
    EXPECT_EQ(Pixel(10, 21), 4u);
    EXPECT_EQ(Pixel(12, 21), 6u);
    // Nothing beside or below the window.
    EXPECT_EQ(Pixel(13, 20), 0u);
    EXPECT_EQ(Pixel(9, 21), 0u);
    EXPECT_EQ(board.active_window().w, 3);
    EXPECT_EQ(board.reg16(reg::kGraphicCursorX), 10u);
    EXPECT_EQ(board.reg16(reg::kGraphicCursorY), 22u);
}

TEST_F(MemoryWriteTest, DataPastTheWindowIsDropped) {
    Start(0, 0, 2, 1);
    EXPECT_EQ(Bulk({1, 0, 2, 0, 3, 0, 4, 0}), 8);
    EXPECT_EQ(Pixel(0, 0), 1u);
    EXPECT_EQ(Pixel(1, 0), 2u);
    EXPECT_EQ(Pixel(0, 1), 0u);
    EXPECT_EQ(Pixel(2, 0), 0u);
}

TEST_F(MemoryWriteTest, EachCanvasDepthTakesItsBytesPerPixel) {
    struct Case {
        int depth;
        std::vector<uint8_t> bytes;
        uint32_t second;
    };
    const Case cases[] = {
        {0, {0xE0, 0x1C}, 0x1C},
        {1, {0x00, 0xF8, 0xE0, 0x07}, 0x07E0},
        {2, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00}, 0x00FF00},
    };
    for (const Case& c : cases) {
        board.reset();
        board.set_reg(reg::kCanvasDepth, uint8_t(c.depth));
        Start(4, 4, 2, 1);
        Bulk(c.bytes);
        EXPECT_EQ(Pixel(5, 4), c.second) << "depth " << c.depth;
    }
}

TEST_F(MemoryWriteTest, BulkDataWithoutTheStartIsRefused) {
    EXPECT_EQ(Bulk({1, 2}), -32);
    EXPECT_NE(board.why().find("bulk data"), std::string::npos);
}

}  // namespace
}  // namespace zq::sim
