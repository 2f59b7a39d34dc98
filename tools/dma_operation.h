// The DMA window's Run without the window: the block laid from the values
// and the snapshot goes out with request 0x61, then the snapshot re-read.
#pragma once

#include "state/operation.h"
#include "tools/dma_block.h"

namespace zq::dma {

// With no connected bridge the block is laid into the transfer buffer and
// nothing is sent: no listing, and no failed transfer either.
OperationResult Run(OperationBus bus, const DmaValues& values);

}  // namespace zq::dma
