// The MPU write tool's "Write Picture To LCD" without the window: the
// active window, the cursor, memory write start and the pixel data over
// the bulk pipe, then the snapshot re-read.
#pragma once

#include <cstdint>
#include <functional>

#include "state/operation.h"
#include "tools/mpu_write_block.h"

namespace zq::mpu {

// The pixel data goes in pieces of this many bytes: a multiple of the
// 64-byte packet, so the bridge sees the same packets as for one transfer,
// and the write can tell how far it is and stop between two pieces.
inline constexpr int kWritePiece = 65536;

struct WriteInput {
    int32_t x = 0, y = 0;                           // where the picture's top left goes
    int depth_code = 0;                             // the canvas depth the plan was made for
    int32_t picture_width = 0, picture_height = 0;  // for the listing
    // Told after each piece with the bytes sent of the whole; false stops
    // the write there (the rest of the picture is not sent).
    std::function<bool(uint64_t sent, uint64_t total)> piece_sent;
};

// plan must be one that Plan_Write did not refuse; its pixel data is
// released once sent.
OperationResult Write(OperationBus bus, WritePlan& plan, const WriteInput& input);

}  // namespace zq::mpu
