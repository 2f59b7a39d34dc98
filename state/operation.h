// What every window's request sequence has in common once it is taken out
// of its form: it works on the one link and the one snapshot, sends through
// a sequence that notes whether each transfer went through whole, ends with
// the snapshot re-read, and hands back the listing lines for the memo. No
// widget is involved, so each can be driven and checked without a window.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zq {

class BridgeLink;
struct ControllerSnapshot;

// The pieces an operation acts on.
struct OperationBus {
    BridgeLink& link;
    ControllerSnapshot& snapshot;
};

struct OperationResult {
    // The code listing the window's memo shows; empty when there is none.
    std::vector<std::string> listing;
    // False when any transfer failed or came short, the closing re-read
    // included. Nothing stops on a failure: the sequence always runs to its
    // end, as the bridge convention has it.
    bool transfers_ok = true;
    // The transfer the board did not answer, after which the operation's
    // other transfers were not sent; empty when the board answered.
    std::string unanswered;
};

// Sends through the link in the caller's order and keeps count of whether
// every transfer delivered what was asked.
class RequestSequence {
public:
    explicit RequestSequence(OperationBus bus) : bus_(bus) {}

    BridgeLink& link() { return bus_.link; }
    ControllerSnapshot& snapshot() { return bus_.snapshot; }

    // The first n bytes of the transfer buffer as the parameter block.
    void Load(int n, int timeout);
    void Request(uint8_t code, int timeout);
    void Bulk(const uint8_t* data, int len, int timeout);
    // The snapshot re-read that ends an operation; the window redraws the
    // status window from it afterwards.
    void Refresh();

    bool ok() const { return ok_; }
    // The result with the given listing and this sequence's transfer state.
    OperationResult Result(std::vector<std::string> listing = {}) const {
        return {std::move(listing), ok_, {}};
    }

private:
    OperationBus bus_;
    bool ok_ = true;
};

}  // namespace zq
