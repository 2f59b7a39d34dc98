/*
 * Checks Search_Pll, which looks for a divider exponent k and a feedback value N that bring a
 * crystal up to a wanted clock without passing it. The VCO runs at crystal x (N + 1), and the
 * clock is the VCO over 2 to the power k. A table pins exact results and refusals; two further
 * tests check the clock worked out from a result.
 */
#include "system/pll_search.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

struct PllCase {
    const char* name;
    float crystal, target;
    int max_k;
    bool valid;
    int k, n;
    uint8_t divider_register, feedback_register;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PllCase& c, std::ostream* os) {
    *os << c.name;
}

class PllSearch : public testing::TestWithParam<PllCase> {};

// Expects the largest allowed k whose VCO stays within 100 to 600. For 65 from a crystal of 10, k
// = 4 would need 1040, but k = 3 needs 520, so N = 520 / 10 - 1 = 51. The registers hold 2 x k =
// 0x06 and N = 0x33.
TEST_P(PllSearch, FindsTheFirstQualifyingDivider) {
    const PllCase& c = GetParam();
    const auto s = Search_Pll(c.target, c.crystal, c.max_k);
    ASSERT_EQ(s.has_value(), c.valid);
    // For a refused row there is no result to look into, and its zeros are not compared.
    if (!c.valid) return;
    EXPECT_EQ(s->k, c.k);
    EXPECT_EQ(s->n, c.n);
    EXPECT_EQ(s->divider_register, c.divider_register);
    EXPECT_EQ(s->feedback_register, c.feedback_register);
    EXPECT_LE(s->clock(), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PllSearch,
    testing::Values(
        PllCase{"DefaultScan", 10, 65, kScanClockMaxK, true, 3, 51, 0x06, 0x33},
        PllCase{"DefaultMemory", 10, 130, kMemoryClockMaxK, true, 2, 51, 0x04, 0x33},
        PllCase{"Crystal12Scan33", 12, 33, kScanClockMaxK, true, 4, 43, 0x08, 0x2B},
        PllCase{"Crystal11M0592Scan65", 11.0592f, 65, kScanClockMaxK, true, 3, 46, 0x06, 0x2E},
        PllCase{"Crystal14M318Memory130", 14.318f, 130, kMemoryClockMaxK, true, 2, 35, 0x04, 0x23},
        // VCO exactly 600 still qualifies, only at k = 0.
        PllCase{"System601VcoAtTop", 10, 601, kSystemClockMaxK, true, 0, 59, 0x00, 0x3B},
        // VCO exactly 100 qualifies too.
        PllCase{"VcoAtBottom", 10, 0.78125f, kScanClockMaxK, true, 7, 9, 0x0E, 0x09},
        PllCase{"NAtTop", 5, 320, 0, true, 0, 63, 0x00, 0x3F},
        PllCase{"NAboveTop", 5, 325, 0, false, 0, 0, 0, 0},
        PllCase{"ScanHalfMHzTooSlow", 10, 0.5f, kScanClockMaxK, false, 0, 0, 0, 0},
        PllCase{"NegativeClock", 10, -65, kScanClockMaxK, false, 0, 0, 0, 0},
        PllCase{"ZeroCrystal", 0, 65, kScanClockMaxK, false, 0, 0, 0, 0},
        // Held as floats, 64.9728 and 11.0592 put 8 x F / X a hair under 47,
        // so N is 45, not the 46 that exact decimals would give.
        PllCase{"SinglePrecisionInputs", 11.0592f, 64.9728f, kScanClockMaxK, true, 3, 45, 0x06,
                0x2D}),
    [](const testing::TestParamInfo<PllCase>& row) { return row.param.name; });

TEST(PllSearchClock, ResultIsTheVcoOverTheDivider) {
    const auto s = Search_Pll(65, 11.0592f, kScanClockMaxK);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->vco, 519.7824, 1e-3);
    EXPECT_NEAR(s->clock(), 64.9728, 1e-4);
}

TEST(PllSearchClock, NeverAboveTheWantedClock) {
    for (float crystal : {10.0f, 11.0592f, 12.0f, 14.318f})
        for (int tenths = 1; tenths <= 6500; tenths += 7) {
            // Dividing a whole number each time keeps rounding errors from adding up over the
            // steps of 0.7.
            const float target = static_cast<float>(tenths) / 10.0f;
            const auto s = Search_Pll(target, crystal, kScanClockMaxK);
            if (s) {
                EXPECT_LE(s->clock(), target) << crystal << " MHz crystal, " << target;
            }
        }
}

}  // namespace
}  // namespace zq
