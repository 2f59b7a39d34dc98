// What the main window's flash button tells while a flash step runs, so a
// step is seen with the flash window out of sight: which step runs, within
// which sequence, and how far it has come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/flash_engine.h"

namespace zq::flash {

struct RunningStep {
    Step step = Step::Erase;
    // The sequence the step is part of ("Auto"); empty for a step alone.
    std::string sequence;
    // Bytes done of the total; a total of 0 has no measure (an erase).
    uint64_t done = 0;
    uint64_t total = 0;
    double seconds = 0;  // since the step began
};

// Whole percent done, rounded down so 100 means all of it; none for a step
// without a measure.
std::optional<int> Percent_Done(const RunningStep& step);

// The button's hint while the step runs: "Program SPI Flash — Program
// running, 42 %", "Program SPI Flash — Auto: Erase running, 12 s".
std::string Running_Hint(const std::string& hint, const RunningStep& step);

}  // namespace zq::flash
