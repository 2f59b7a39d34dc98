#include "tools/mpu_write_operation.h"

#include <algorithm>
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
    const uint64_t total = plan.data.size();
    for (uint64_t sent = 0; sent < total;) {
        const int n = int(std::min<uint64_t>(kWritePiece, total - sent));
        seq.Bulk(plan.data.data() + sent, n, timeout::kLong);
        sent += uint64_t(n);
        if (bus.link.last_send_result != n) break;  // the board took no more
        if (in.piece_sent && !in.piece_sent(sent, total)) break;
    }
    std::vector<uint8_t>().swap(plan.data);
    seq.Refresh();
    if (!plan.listing) return seq.Result();
    return seq.Result(Listing(in.depth_code, in.x, in.y, in.picture_width, in.picture_height));
}

}  // namespace zq::mpu
