#include "system/system_steps.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "fields/value_rules.h"
#include "system/decimal_text.h"

namespace zq {

std::string Register_Text(uint8_t value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", value);
    return buf;
}

bool PllStep::all_valid() const {
    if (bad_text) return false;
    for (const auto& c : clocks)
        if (!c) return false;
    return true;
}

std::array<uint8_t, 6> PllStep::regs() const {
    std::array<uint8_t, 6> r{};
    for (size_t i = 0; i < clocks.size(); ++i) {
        if (!clocks[i]) continue;
        r[2 * i] = clocks[i]->divider_register;
        r[2 * i + 1] = clocks[i]->feedback_register;
    }
    return r;
}

namespace {
// The search works in single precision. A well-formed number that a float
// cannot hold is no typing error: like a clock that no divider reaches, it
// gives "Invalid value", as Step 2 answers for the same text.
bool Fits_Single(double v) {
    return std::fabs(v) <= FLT_MAX;
}
}  // namespace

PllStep Run_Pll_Step(const ClockTexts& t) {
    PllStep step;
    const auto crystal = Convert_Decimal(t.crystal);
    if (!crystal) {
        step.bad_text = t.crystal;
        return step;
    }
    const std::string* fields[3] = {&t.scan_clock, &t.memory_clock, &t.system_clock};
    std::array<std::optional<double>, 3> targets;
    for (size_t i = 0; i < 3; ++i) {
        if (Is_Blank(*fields[i])) continue;  // a blank clock is invalid, not a bad number
        targets[i] = Convert_Decimal(*fields[i]);
        if (!targets[i]) {
            step.bad_text = *fields[i];
            return step;
        }
    }
    const int max_k[3] = {kScanClockMaxK, kMemoryClockMaxK, kSystemClockMaxK};
    for (size_t i = 0; i < 3; ++i)
        if (targets[i] && Fits_Single(*targets[i]) && Fits_Single(*crystal))
            step.clocks[i] =
                Search_Pll(static_cast<float>(*targets[i]), static_cast<float>(*crystal), max_k[i]);
    return step;
}

SdramStep Run_Sdram_Step(const SdramChoice& choice, const std::string& period_text,
                         const std::string& memory_clock_text) {
    SdramStep step;
    // Only an empty period counts as missing; blanks fail the conversion.
    if (period_text.empty()) return step;
    const auto period = Convert_Decimal(period_text);
    if (!period) {
        step.bad_text = period_text;
        return step;
    }
    const auto clock = Convert_Decimal(memory_clock_text);
    if (!clock) {
        step.bad_text = memory_clock_text;
        return step;
    }
    step.setting = Compute_Sdram(choice, *period, *clock);
    return step;
}

}  // namespace zq
