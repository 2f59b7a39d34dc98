#include "tools/mpu_write_operation.h"

#include <vector>

#include "link/bridge_link.h"
#include "link/requests.h"

namespace zq::mpu {

OperationResult Write(OperationBus bus, WritePlan& plan, const WriteInput& in) {
    RequestSequence seq(bus);
    // The bridge keeps the 8-byte block's first four bytes (X, Y) in the
    // transfer buffer, so the cursor's block is the same bytes loaded again.
    Lay_Window_Block(in.x, in.y, plan.window_width, plan.window_height, bus.link.transfer_buffer);
    seq.Load(kWindowBlockLength, timeout::kDefault);
    seq.Request(req::kMpuWindow, timeout::kDefault);
    seq.Load(kCursorBlockLength, timeout::kDefault);
    seq.Request(req::kMpuCursor, timeout::kDefault);
    seq.Request(req::kMpuStart, timeout::kDefault);
    seq.Request(req::kMpuWriteData, timeout::kDefault);
    seq.Bulk(plan.data.data(), int(plan.data.size()), timeout::kLong);
    std::vector<uint8_t>().swap(plan.data);
    seq.Refresh();
    if (!plan.listing) return seq.Result();
    return seq.Result(Listing(in.depth_code, in.x, in.y, in.picture_width, in.picture_height));
}

}  // namespace zq::mpu
