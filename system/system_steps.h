// Steps 1 and 2 from the texts of their fields to register values, without
// the window: the window shows the outcome and records it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "system/pll_search.h"
#include "system/sdram_settings.h"

namespace zq {

// What a register label shows: "0x" and two upper-case hexadecimal digits.
std::string Register_Text(uint8_t value);
inline constexpr const char* kInvalidValueText = "Invalid value";
inline constexpr const char* kCorrectSettingsMessage = "Please enter the correct settings.";

struct ClockTexts {
    std::string crystal, scan_clock, memory_clock, system_clock;
};

struct PllStep {
    // The first text that is not a decimal number; when set, nothing else
    // below was worked out and the step must stop.
    std::optional<std::string> bad_text;
    // Scan, memory and system clock; nothing for a blank field or a clock
    // that no divider reaches.
    std::array<std::optional<PllSetting>, 3> clocks;

    bool all_valid() const;
    std::array<uint8_t, 6> regs() const;  // REG[05h] to REG[0Ah], when all_valid()
};

// Every text is converted before any clock is searched, so a text that is
// not a number stops the step before any label or record changes.
PllStep Run_Pll_Step(const ClockTexts& texts);

struct SdramStep {
    std::optional<std::string> bad_text;  // as in PllStep
    std::optional<SdramSetting> setting;  // nothing: "Invalid value"
};

// period_text is the refresh period field, memory_clock_text the Step 1
// memory clock field (the typed target, not the clock the search found).
SdramStep Run_Sdram_Step(const SdramChoice& choice, const std::string& period_text,
                         const std::string& memory_clock_text);

}  // namespace zq
