// The MPU write tool's "Write Picture To LCD" without the window: the
// active window, the cursor, memory write start and the pixel data over
// the bulk pipe, then the snapshot re-read.
#pragma once

#include <cstdint>

#include "state/operation.h"
#include "tools/mpu_write_block.h"

namespace zq::mpu {

struct WriteInput {
    int32_t x = 0, y = 0;                           // where the picture's top left goes
    int depth_code = 0;                             // the canvas depth the plan was made for
    int32_t picture_width = 0, picture_height = 0;  // for the listing
};

// plan must be one that Plan_Write did not refuse; its pixel data is
// released once sent.
OperationResult Write(OperationBus bus, WritePlan& plan, const WriteInput& input);

}  // namespace zq::mpu
