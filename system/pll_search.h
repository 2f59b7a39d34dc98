// The PLL divider search: which output divider 2^k and feedback divider N
// bring a crystal up to a wanted clock with the VCO inside its band.
#pragma once

#include <cstdint>
#include <optional>

namespace zq {

struct PllSetting {
    int k = 0;                      // output divider exponent
    int n = 0;                      // feedback divider
    float vco = 0;                  // MHz
    uint8_t divider_register = 0;   // (k x 2) AND 0x0E OR M
    uint8_t feedback_register = 0;  // N AND 0x3F
    float clock() const;            // VCO / 2^k, never above the wanted clock
};

// The scan clock allows k up to 7, the memory and system clocks up to 3.
inline constexpr int kScanClockMaxK = 7;
inline constexpr int kMemoryClockMaxK = 3;
inline constexpr int kSystemClockMaxK = 3;

// Tries k from max_k down to 0 and takes the first k whose N and VCO are in
// range; nothing when none is. Single precision throughout, as the chip
// maker's figures were worked out, so boundary clocks land on the same k.
std::optional<PllSetting> Search_Pll(float target_mhz, float crystal_mhz, int max_k);

}  // namespace zq
