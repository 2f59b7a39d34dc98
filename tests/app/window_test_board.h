// The simulated board a window test runs against: scripted prompts, a bridge
// link connected to a board of the chosen model, and the tool's context
// pointing at both. Every transfer passes a recorder on its way to the
// board. When a window redraws the status window after its operation, the
// board counts it and keeps the block of the window's own last request (the
// refresh's register lists come after it). A refresh asked for outside a
// window's operation reads the board into the snapshot as the status window
// does. A test that wants other hooks sets its own after Connect.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/context.h"
#include "ui/prompts.h"
#include "link/bridge_link.h"
#include "sim/usb_sim.h"
#include "state/snapshot.h"
#include "tests/sim/wire_recorder.h"

namespace zq::test {

class WindowTestBoard {
public:
    // A new board in place of any earlier one; false when the bridge did not
    // answer the connect.
    bool Connect(const sim::Options& options = {}, Trace* trace = nullptr) {
        prompts().Set_Scripted(true);
        link_.reset();  // the old link must not outlive its bus
        wire_.reset();
        usb_ = sim::SimulatedUsb::With_Board(options);
        wire_ = std::make_unique<WireRecorder>(*usb_);
        link_ = std::make_unique<BridgeLink>(*wire_, trace);
        link_->Connect();
        context.link = link_.get();
        context.refresh = [this] {
            ++refreshes;
            sent_block = wire_->Last_Window_Block();
            Get_ZQ5198_Settings(*link_, context.snapshot);
        };
        context.redraw_status = [this] {
            ++refreshes;
            sent_block = wire_->Last_Window_Block();
        };
        return link_->bridge_connected;
    }

    // Before each case: the board as at power-on, the snapshot read from it,
    // and nothing recorded yet.
    void Reset() {
        board().reset();
        context.Refresh_Status();
        wire_->Clear();
        sent_block.clear();
        refreshes = 0;
    }

    sim::SimulatedBoard& board() { return *usb_->board(); }
    BridgeLink& link() { return *link_; }
    WireRecorder& wire() { return *wire_; }

    // What the windows under test are handed.
    Context context;

    // The block loaded when the window last asked for its refresh.
    std::vector<uint8_t> sent_block;
    int refreshes = 0;

private:
    std::unique_ptr<sim::SimulatedUsb> usb_;
    std::unique_ptr<WireRecorder> wire_;
    std::unique_ptr<BridgeLink> link_;
};

// Block bytes as lower-case hex, for comparing whole blocks in one line.
inline QString Hex(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex();
}

}  // namespace zq::test
