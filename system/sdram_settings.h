// The SDRAM register values from the chip's organisation, CAS latency,
// refresh period and memory clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace zq {

struct SdramChoice {
    int bank_index = 1;    // "2", "4"
    int row_index = 2;     // "2048", "4096", "8192"
    int column_index = 2;  // "256" ... "4096"
    int cas_index = 1;     // "2", "3"
};

struct SdramSetting {
    int64_t refresh_count = 0;      // memory clock cycles between two row refreshes
    std::array<uint8_t, 5> regs{};  // REG[E0h] to REG[E4h]
};

// Rows per row index; 0 for an index the list does not have.
int Sdram_Rows(int row_index);

// Nothing when the row index is not in the list or the count is not a
// finite number that fits 64 bits.
std::optional<SdramSetting> Compute_Sdram(const SdramChoice& choice, double refresh_period_ms,
                                          double memory_clock_mhz);

}  // namespace zq
