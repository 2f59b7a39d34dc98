/*
 * Runs a table of SDRAM choices, refresh periods and clocks through Compute_Sdram, comparing the
 * refresh count and the five register bytes, then checks the inputs that must give no result.
 */
#include "system/sdram_settings.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

struct SdramCase {
    const char* name;
    SdramChoice choice;
    double period_ms, clock_mhz;
    int64_t count;
    std::array<uint8_t, 5> regs;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SdramCase& c, std::ostream* os) {
    *os << c.name;
}

class SdramSettings : public testing::TestWithParam<SdramCase> {};

TEST_P(SdramSettings, Registers) {
    const SdramCase& c = GetParam();
    const auto s = Compute_Sdram(c.choice, c.period_ms, c.clock_mhz);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->refresh_count, c.count);
    EXPECT_EQ(s->regs, c.regs);
}

// The count is period x clock x 1000 / rows with the fraction cut: 64 x 130 x 1000 / 8192 gives
// 1015, 0x3F7, which is stored low byte first as 0xF7, 0x03.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdramSettings,
    testing::Values(
        SdramCase{"Defaults", {1, 2, 2, 1}, 64, 130, 1015, {0x32, 0x03, 0xF7, 0x03, 0x01}},
        SdramCase{"Rows2048Clock133", {1, 0, 2, 1}, 64, 133, 4156, {0x22, 0x03, 0x3C, 0x00, 0x01}},
        SdramCase{"TwoBanksCas2", {0, 1, 4, 0}, 64, 130, 2031, {0x0C, 0x02, 0xEF, 0x07, 0x01}},
        // 31250 = 0x7A12: bits above 11 do not reach REG[E3h].
        SdramCase{
            "CountBeyondTwelveBits", {1, 0, 0, 1}, 64, 1000, 31250, {0x20, 0x03, 0x12, 0x0A, 0x01}},
        SdramCase{
            "FractionDropped", {1, 2, 2, 1}, 64, 130.1, 1016, {0x32, 0x03, 0xF8, 0x03, 0x01}}),
    [](const testing::TestParamInfo<SdramCase>& row) { return row.param.name; });

TEST(SdramSettingsInvalid, RowIndexOutsideTheListOrCountTooLarge) {
    // 3 is one past the last row index.
    EXPECT_FALSE(Compute_Sdram({1, 3, 2, 1}, 64, 130));
    EXPECT_FALSE(Compute_Sdram({1, -1, 2, 1}, 64, 130));
    // The product overflows a double to infinity, which no int64_t count can hold.
    EXPECT_FALSE(Compute_Sdram({1, 2, 2, 1}, 1e300, 1e300));
}

}  // namespace
}  // namespace zq
