#include "system/pll_search.h"

#include <cmath>

namespace zq {

namespace {
// The pre-divider is left at 0: dividing the crystal first only narrows
// the VCO band that the search can reach.
constexpr int kPreDivider = 0;
constexpr float kVcoMin = 100.0f, kVcoMax = 600.0f;
constexpr float kNMin = 1.0f, kNMax = 63.0f;
}  // namespace

float PllSetting::clock() const {
    return vco / std::ldexp(1.0f, k);
}

std::optional<PllSetting> Search_Pll(float target_mhz, float crystal_mhz, int max_k) {
    const float input = crystal_mhz / static_cast<float>(kPreDivider + 1);
    for (int k = max_k; k >= 0; --k) {
        const double exact = std::floor(std::ldexp(1.0, k) * target_mhz / input - 1.0);
        // Far outside the divider's range (or not a number at all): this k
        // cannot qualify, and holding it as a float would overflow.
        if (!(exact >= -1e6 && exact <= 1e6)) continue;
        const float n = static_cast<float>(exact);
        const float vco = input * (n + 1.0f);
        if (vco >= kVcoMin && vco <= kVcoMax && n >= kNMin && n <= kNMax) {
            PllSetting s;
            s.k = k;
            s.n = static_cast<int>(n);
            s.vco = vco;
            s.divider_register = static_cast<uint8_t>(((k * 2) & 0x0E) | kPreDivider);
            s.feedback_register = static_cast<uint8_t>(s.n & 0x3F);
            return s;
        }
    }
    return std::nullopt;
}

}  // namespace zq
