/*
 * Runs one DMA transfer as a request sequence: the block must be loaded before the request that
 * uses it, and the refresh comes last.
 */
#include "tools/dma_operation.h"

#include "link/bridge_link.h"
#include "link/requests.h"

namespace zq::dma {

OperationResult Run(OperationBus bus, const DmaValues& values) {
    RequestSequence seq(bus);
    Lay_Block(bus.snapshot, values, bus.link.transfer_buffer);
    if (!bus.link.bridge_connected) return seq.Result();
    seq.Load(kBlockLength, timeout::kDefault);
    seq.Request(req::kDma, timeout::kDefault);
    seq.Refresh();
    return seq.Result(Listing(values));
}

}  // namespace zq::dma
