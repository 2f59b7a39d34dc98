/*
 * Checks the one-line text that Running_Hint makes of a running step, and the share that
 * Percent_Done takes from its done and total. Step_Of builds the RunningStep both are given. A
 * step with a total is told in percent; one whose total is 0 has no share and is told in whole
 * seconds. A sequence name goes before the step unless it is empty or the step's own name.
 */
#include "tools/flash_step_hint.h"

#include <gtest/gtest.h>

namespace zq::flash {
namespace {

RunningStep Step_Of(Step step, std::string sequence, uint64_t done, uint64_t total,
                    double seconds = 0) {
    RunningStep s;
    s.step = step;
    s.sequence = std::move(sequence);
    s.done = done;
    s.total = total;
    s.seconds = seconds;
    return s;
}

TEST(RunningHintTest, SaysTheStepAndHowFar) {
    struct Case {
        const char* name;
        RunningStep step;
        const char* hint;
    };
    const Case cases[] = {
        {"program alone", Step_Of(Step::Program, "", 42, 100),
         "Program SPI Flash \u2014 Program running, 42 %"},
        // Named by its own step, a hold of one step is no sequence.
        {"hold named as the step", Step_Of(Step::Verify, "Verify", 0, 4096),
         "Program SPI Flash \u2014 Verify running, 0 %"},
        {"within auto", Step_Of(Step::Program, "Auto", 3, 4),
         "Program SPI Flash \u2014 Auto: Program running, 75 %"},
        // An erase has no measure: how long it has run instead.
        {"erase by time", Step_Of(Step::Erase, "Auto", 0, 0, 12.9),
         "Program SPI Flash \u2014 Auto: Erase running, 12 s"},
        {"erase just begun", Step_Of(Step::Erase, "", 0, 0, 0),
         "Program SPI Flash \u2014 Erase running, 0 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Running_Hint("Program SPI Flash", c.step), c.hint);
    }
}

TEST(PercentDoneTest, RoundsDownSoOnlyTheWholeIsAHundred) {
    EXPECT_EQ(Percent_Done(Step_Of(Step::Program, "", 0, 256)), 0);
    // 255 * 100 / 256 is 99.6, cut to 99.
    EXPECT_EQ(Percent_Done(Step_Of(Step::Program, "", 255, 256)), 99);
    EXPECT_EQ(Percent_Done(Step_Of(Step::Program, "", 256, 256)), 100);
    // Sizes past 32 bits do not overflow the share.
    const uint64_t big = uint64_t(1) << 40;
    // 2^39 of 2^40: both counts are zero in their low 32 bits, so a narrowed one would lose the
    // share.
    EXPECT_EQ(Percent_Done(Step_Of(Step::Verify, "", big / 2, big)), 50);
    EXPECT_EQ(Percent_Done(Step_Of(Step::Erase, "", 0, 0)), std::nullopt);
}

}  // namespace
}  // namespace zq::flash
