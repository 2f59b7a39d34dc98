// Numbers in parameter blocks are big-endian; a field takes the low bits of
// its value, so an out-of-range value is cut, never refused.
#pragma once

#include <cstdint>

namespace zq {

inline void Put_Be16(uint8_t* out, int32_t value) {
    out[0] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8);
    out[1] = static_cast<uint8_t>(value);
}

inline void Put_Be32(uint8_t* out, int32_t value) {
    Put_Be16(out, static_cast<int32_t>(static_cast<uint32_t>(value) >> 16));
    Put_Be16(out + 2, value);
}

}  // namespace zq
