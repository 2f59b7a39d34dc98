// The engines read the loaded block as the tool lays it: numbers big-endian,
// colours in three bytes, red first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zq::sim {

struct BlockReader {
    std::span<const uint8_t> bytes;
    uint32_t u16(size_t at) const { return uint32_t(bytes[at]) << 8 | bytes[at + 1]; }
    uint32_t u24(size_t at) const { return uint32_t(bytes[at]) << 16 | u16(at + 1); }
    uint32_t u32(size_t at) const { return u16(at) << 16 | u16(at + 2); }
};

}  // namespace zq::sim
