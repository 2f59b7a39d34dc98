// The block transfer window's Run without the window: the block laid from
// the snapshot's block-transfer fields goes out with request 0x70, then the
// snapshot is re-read and the operation's line listed.
#pragma once

#include <string>

#include "state/operation.h"

namespace zq::bte {

// The operation code and every field are already in the snapshot; the
// colour texts are the fields as typed, for the listing.
OperationResult Run(OperationBus bus, const std::string& foreground_text,
                    const std::string& background_text);

}  // namespace zq::bte
