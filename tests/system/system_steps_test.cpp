#include "system/system_steps.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

TEST(SystemPllStep, DefaultsGiveAllSixRegisters) {
    const PllStep step = Run_Pll_Step({"10", "65", "130", "130"});
    ASSERT_FALSE(step.bad_text);
    ASSERT_TRUE(step.all_valid());
    EXPECT_EQ(step.regs(), (std::array<uint8_t, 6>{0x06, 0x33, 0x04, 0x33, 0x04, 0x33}));
}

TEST(SystemPllStep, EachClockUsesItsOwnDividerRange) {
    // 10 MHz needs k = 4 or more to bring the VCO to 100: the scan clock
    // gets there (k = 5 is the first to qualify from the top), the memory
    // and system clocks (k at most 3) do not.
    const PllStep step = Run_Pll_Step({"10", "10", "10", "10"});
    ASSERT_TRUE(step.clocks[0]);
    EXPECT_EQ(step.clocks[0]->k, 5);
    EXPECT_EQ(step.clocks[0]->n, 31);
    EXPECT_FALSE(step.clocks[1]);
    EXPECT_FALSE(step.clocks[2]);
}

TEST(SystemPllStep, BlankOrUnreachableClockIsInvalidNotABadNumber) {
    const PllStep blank = Run_Pll_Step({"10", "65", "  ", "130"});
    EXPECT_FALSE(blank.bad_text);
    EXPECT_TRUE(blank.clocks[0]);
    EXPECT_FALSE(blank.clocks[1]);
    EXPECT_TRUE(blank.clocks[2]);
    EXPECT_FALSE(blank.all_valid());

    const PllStep slow = Run_Pll_Step({"10", "0.5", "130", "130"});
    EXPECT_FALSE(slow.bad_text);
    EXPECT_FALSE(slow.clocks[0]);
    EXPECT_FALSE(slow.all_valid());
}

TEST(SystemPllStep, NumberTooLargeForTheSearchIsInvalidLikeStepTwo) {
    // Step 2 takes the same texts as numbers and answers "Invalid value".
    const PllStep big_clock = Run_Pll_Step({"10", "65", "1e40", "130"});
    EXPECT_FALSE(big_clock.bad_text);
    EXPECT_TRUE(big_clock.clocks[0]);
    EXPECT_FALSE(big_clock.clocks[1]);
    EXPECT_TRUE(big_clock.clocks[2]);

    const PllStep big_crystal = Run_Pll_Step({"1e40", "65", "130", "130"});
    EXPECT_FALSE(big_crystal.bad_text);
    for (const auto& clock : big_crystal.clocks) EXPECT_FALSE(clock);

    const SdramStep sdram = Run_Sdram_Step(SdramChoice{}, "64", "1e40");
    EXPECT_FALSE(sdram.bad_text);
    EXPECT_FALSE(sdram.setting);
}

TEST(SystemPllStep, FirstTextThatIsNotANumberStopsEverything) {
    struct Case {
        ClockTexts texts;
        const char* bad;
    };
    const Case cases[] = {
        {{"abc", "65", "130", "130"}, "abc"},
        {{"", "65", "130", "130"}, ""},  // the crystal has no blank rule
        {{"10", "6,5", "130", "130"}, "6,5"},
        {{"10", "65", "130", "1e"}, "1e"},
        {{"10", "x", "", "y"}, "x"},
        {{"10", "65", "1e400", "130"}, "1e400"},  // beyond a double: not convertible
    };
    for (const Case& c : cases) {
        const PllStep step = Run_Pll_Step(c.texts);
        ASSERT_TRUE(step.bad_text) << c.bad;
        EXPECT_EQ(*step.bad_text, c.bad);
        for (const auto& clock : step.clocks) EXPECT_FALSE(clock) << c.bad;
    }
}

TEST(SystemSdramStep, PeriodAndMemoryClockTexts) {
    const SdramChoice defaults;
    const SdramStep ok = Run_Sdram_Step(defaults, "64", "130");
    ASSERT_TRUE(ok.setting);
    EXPECT_EQ(ok.setting->refresh_count, 1015);

    // Only an empty period is "missing"; blanks are a bad number.
    const SdramStep empty = Run_Sdram_Step(defaults, "", "130");
    EXPECT_FALSE(empty.bad_text);
    EXPECT_FALSE(empty.setting);

    const std::pair<std::string, std::string> bad[] = {
        {"  ", "130"}, {"abc", "130"}, {"64", ""}, {"64", "13O"}};
    for (const auto& [period, clock] : bad) {
        const SdramStep step = Run_Sdram_Step(defaults, period, clock);
        ASSERT_TRUE(step.bad_text) << period << " / " << clock;
        EXPECT_EQ(*step.bad_text, period == "64" ? clock : period);
        EXPECT_FALSE(step.setting);
    }
}

TEST(SystemRegisterText, TwoUpperCaseDigits) {
    EXPECT_EQ(Register_Text(0), "0x00");
    EXPECT_EQ(Register_Text(0x0A), "0x0A");
    EXPECT_EQ(Register_Text(0xF7), "0xF7");
}

}  // namespace
}  // namespace zq
