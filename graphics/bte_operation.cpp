#include "graphics/bte_operation.h"

#include "graphics/bte_block.h"
#include "link/bridge_link.h"
#include "link/requests.h"
#include "state/snapshot.h"

namespace zq::bte {

OperationResult Run(OperationBus bus, const std::string& foreground_text,
                    const std::string& background_text) {
    RequestSequence seq(bus);
    Lay_Block(bus.snapshot, bus.link.transfer_buffer);
    seq.Load(kBlockLength, timeout::kDefault);
    seq.Request(req::kBlockTransfer, timeout::kDefault);
    seq.Refresh();
    // Listed from the snapshot as the refresh left it, as the window always has.
    std::string line =
        Listing(bus.snapshot, bus.snapshot.bte_operation_code, foreground_text, background_text);
    if (line.empty()) return seq.Result();
    return seq.Result({std::move(line)});
}

}  // namespace zq::bte
