// Whole runs of bytes through the simulated flash must land exactly where
// byte-by-byte programming puts them: across page edges, across the end of
// the chip, and with the stuck bit.
#include <gtest/gtest.h>

#include <vector>

#include "sim/board.h"

namespace zq::sim {
namespace {

TEST(SerialFlashRuns, MatchByteByByteProgrammingAndReading) {
    struct Case {
        const char* name;
        uint32_t address;
        int length;
        int32_t bad_bit;
    };
    const Case cases[] = {
        {"inside one page", 0x100, 256, -1},
        {"across a page edge", SerialFlash::kPage - 3, 10, -1},
        {"several pages", 0x1FFF0, 3 * 4096 + 40, -1},
        {"across the end of the chip", SerialFlash::kSize - 5, 12, -1},
        {"stuck bit inside the run", 0x1200, 256, 0x1234},
        {"stuck bit on the run's first byte", 0x1234, 4, 0x1234},
        {"stuck bit just past the run", 0x1200, 0x34, 0x1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data(static_cast<size_t>(c.length));
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 0x5A) & 0xFE;
        SerialFlash by_run, by_byte;
        by_run.bad_bit_address = by_byte.bad_bit_address = c.bad_bit;
        // Twice: the second pass checks that programming only clears bits.
        for (int pass = 0; pass < 2; ++pass) {
            by_run.program(c.address, data.data(), c.length);
            for (int i = 0; i < c.length; ++i) by_byte.program(c.address + uint32_t(i), data[size_t(i)]);
            for (auto& d : data) d = static_cast<uint8_t>(d | 0x81);
        }
        // Read a little around the run too: untouched bytes stay erased.
        const uint32_t from = c.address - 8;
        const int span = c.length + 16;
        std::vector<uint8_t> got(static_cast<size_t>(span));
        by_run.read(from, got.data(), span);
        for (int i = 0; i < span; ++i)
            ASSERT_EQ(got[size_t(i)], by_byte.read(from + uint32_t(i))) << "byte " << i;
    }
}

}  // namespace
}  // namespace zq::sim
