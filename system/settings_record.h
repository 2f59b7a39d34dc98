// The system settings record: what each step recorded at its last "Set",
// the one input of the initialisation code generator. One per process; it
// outlives every hide and show of the settings window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zq {

struct ControllerSnapshot;

// Positions in signal_choices, in the order of the Step 3 lists.
enum SignalChoice {
    kPclkEdge,
    kHsyncPolarity,
    kVsyncPolarity,
    kDePolarity,
    kHorizontalScan,
    kVerticalScan,
    kOutputSequence,
    kTftOutputWidth,
};

// Positions in timing.
enum Timing { kHdw, kHnd, kHst, kHpw, kVdh, kVnd, kVst, kVpw };

// Positions in memory_layout.
enum MemoryLayout {
    kAddressingMode,
    kCanvasStartAddress,
    kCanvasImageWidth,
    kCanvasDepth,
    kActiveWindowX,
    kActiveWindowY,
    kActiveWindowWidth,
    kActiveWindowHeight,
    kMainImageStartAddress,
    kMainImageWidth,
    kMainWindowDepth,
    kMainWindowX,
    kMainWindowY,
};

struct SystemSettingsRecord {
    std::array<uint8_t, 6> pll_regs{};    // REG[05h] to REG[0Ah]
    std::array<uint8_t, 5> sdram_regs{};  // REG[E0h] to REG[E4h]
    std::array<uint8_t, 8> signal_choices{};
    std::array<int32_t, 8> timing{};
    uint8_t host_bus_choice = 0;
    uint8_t data_format_choice = 0;
    std::array<int32_t, 13> memory_layout{};

    bool operator==(const SystemSettingsRecord&) const = default;
};

SystemSettingsRecord& system_settings();

// Step 4: the timing, and the panel size that the other windows plan with
// until the next refresh reads the real one back.
void Record_Timing(const std::array<int32_t, 8>& timing, SystemSettingsRecord& record,
                   ControllerSnapshot& snapshot);

// Step 6 as typed: list indexes as they are, the rest as field texts.
struct MemoryLayoutInput {
    int addressing_mode = 0;
    std::string canvas_start_address, canvas_image_width;
    int canvas_depth = 0;
    std::string active_window_x, active_window_y, active_window_width, active_window_height;
    std::string main_image_start_address, main_image_width;
    int main_window_depth = 0;
    std::string main_window_x, main_window_y;
};

// Records the layout entry by entry, each also into its snapshot field, and
// stops at the first text that is not an integer, returning that text. The
// entries before it stay recorded, as the other windows' fields do.
std::optional<std::string> Record_Memory_Layout(const MemoryLayoutInput& input,
                                                SystemSettingsRecord& record,
                                                ControllerSnapshot& snapshot);

}  // namespace zq
