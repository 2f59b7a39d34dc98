/*
 * Checks the arithmetic behind the view position: the four-byte block that carries x and y, the
 * text of a slider's maximum, and the next step of automatic scrolling. The functions are called
 * with plain numbers and no window, so each limit can be tried directly.
 */
#include "tools/ram_view_block.h"

#include <gtest/gtest.h>

#include <array>

namespace zq::ramview {
namespace {

TEST(RamViewBlock, RoundsXDownToAMultipleOf4) {
    const struct {
        int x, y;
        std::array<uint8_t, 4> block;
    } cases[] = {
        {1023, 0, {0x03, 0xFC, 0x00, 0x00}},
        {1024, 7163, {0x04, 0x00, 0x1B, 0xFB}},
        {3, 1, {0x00, 0x00, 0x00, 0x01}},
        {8184, 256, {0x1F, 0xF8, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 4> out{};
        Lay_View_Block(c.x, c.y, out.data());
        EXPECT_EQ(out, c.block) << c.x << "," << c.y;
    }
}

TEST(RamViewBlock, MaximumIsNeverNegative) {
    EXPECT_EQ(Maximum_Text(2048, 1024), "1024");
    EXPECT_EQ(Maximum_Text(1024, 1024), "0");
    EXPECT_EQ(Maximum_Text(800, 1024), "0");
    EXPECT_EQ(Maximum_Text(kYLimit, 768), "7420");
}

TEST(RamViewBlock, ScrollMovesAlongTheChosenSliderUntilItsEnd) {
    EXPECT_EQ(Next_Scroll(true, 0, 10, false, 0, 10), Scroll::Right);
    EXPECT_EQ(Next_Scroll(true, 10, 10, false, 0, 10), Scroll::Stop);
    EXPECT_EQ(Next_Scroll(false, 0, 10, true, 9, 10), Scroll::Down);
    EXPECT_EQ(Next_Scroll(false, 0, 10, true, 10, 10), Scroll::Stop);
    EXPECT_EQ(Next_Scroll(false, 0, 10, false, 0, 10), Scroll::Stop);
}

}  // namespace
}  // namespace zq::ramview
