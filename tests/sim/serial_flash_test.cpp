#include <gtest/gtest.h>

#include <vector>

#include "sim/board.h"

namespace zq::sim {
namespace {

// Runs of bytes must see exactly what byte-by-byte access sees: across
// page boundaries, across the chip's end (where addresses wrap) and with
// the bad bit inside or outside the run.
TEST(SerialFlash, RunsMatchSingleBytes) {
    constexpr uint32_t kEnd = SerialFlash::kSize;
    const struct {
        uint32_t address;
        int length;
        int32_t bad_bit;
    } cases[] = {
        {0, 10, -1},
        {SerialFlash::kPage - 3, 9, int32_t(SerialFlash::kPage)},
        {kEnd - 5, 12, 2},
        {kEnd - 5, 12, int32_t(kEnd - 1)},
        {100, 3 * SerialFlash::kPage, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        SerialFlash run, single;
        run.bad_bit_address = single.bad_bit_address = c.bad_bit;
        std::vector<uint8_t> data(size_t(c.length));
        for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37 + 2);
        run.program(c.address, data.data(), c.length);
        for (int i = 0; i < c.length; ++i) single.program(c.address + uint32_t(i), data[size_t(i)]);
        std::vector<uint8_t> got(size_t(c.length) + 2);
        run.read(c.address - 1, got.data(), c.length + 2);
        for (int i = -1; i <= c.length; ++i) {
            EXPECT_EQ(got[size_t(i + 1)], single.read(c.address + uint32_t(i))) << i;
        }
    }
}

}  // namespace
}  // namespace zq::sim
