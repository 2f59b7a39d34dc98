#include "system/sdram_settings.h"

#include <cmath>

namespace zq {

int Sdram_Rows(int row_index) {
    switch (row_index) {
        case 0:
            return 2048;
        case 1:
            return 4096;
        case 2:
            return 8192;
        default:
            return 0;
    }
}

std::optional<SdramSetting> Compute_Sdram(const SdramChoice& c, double period_ms,
                                          double memory_clock_mhz) {
    const int rows = Sdram_Rows(c.row_index);
    if (rows == 0) return std::nullopt;
    // Each row must be refreshed once per period: cycles per row refresh.
    const double cycles = std::floor(period_ms / (rows * 0.001) * memory_clock_mhz);
    if (!(cycles > -9.2e18 && cycles < 9.2e18)) return std::nullopt;

    SdramSetting s;
    s.refresh_count = static_cast<int64_t>(cycles);
    s.regs[0] = static_cast<uint8_t>(((c.bank_index << 5) & 0x20) | ((c.row_index << 3) & 0x18) |
                                     (c.column_index & 7));
    s.regs[1] = static_cast<uint8_t>((c.cas_index + 2) & 3);
    s.regs[2] = static_cast<uint8_t>(s.refresh_count & 0xFF);
    // The register holds bits 11-8 only; a longer count loses its top bits.
    s.regs[3] = static_cast<uint8_t>((s.refresh_count >> 8) & 0x0F);
    s.regs[4] = 1;
    return s;
}

}  // namespace zq
