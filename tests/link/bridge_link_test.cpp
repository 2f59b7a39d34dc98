/*
 * Pins down what BridgeLink hands to the USB call table and how it behaves when a transfer fails
 * or no board is open. The transfer tests use RecordingUsb and put a handle straight into
 * bridge_handle, skipping Connect; the bus and disconnect tests connect through SimulatedUsb. Most
 * checks read state that the link keeps between calls: transfer_buffer and the last send, read and
 * close results. Where a request must be refused, the trace file is closed and then searched for
 * the reason. The final test covers the simulated bus itself, whose exceptions on a bad handle
 * expose a link that lets one through.
 */
#include "link/bridge_link.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "link/trace.h"
#include "sim/usb_sim.h"
#include "state/snapshot.h"

namespace zq {
namespace {

using sim::Model;
using sim::SimulatedBoard;
using sim::SimulatedUsb;

// A call table that records every transfer and answers read-backs from a
// queue, so the exact shape of each request can be checked.
class RecordingUsb final : public UsbApi {
public:
    // One recorded transfer. For the bulk kinds, request holds the endpoint, and requesttype,
    // value and index are 0.
    struct Call {
        std::string kind;
        int requesttype, request, value, index, size, timeout;
        std::vector<uint8_t> data;
    };
    std::vector<Call> calls;
    // Applies to all later control transfers until changed, and the bulk calls ignore it. As -1
    // means success here, a test needs another negative number for a failure, such as -110.
    int next_result = -1;  // -1: succeed with the full size
    // Not used up by reading: each successful read-back starts again from the first byte.
    std::vector<uint8_t> reply;
    // A handle for a link that counts as open; never dereferenced here.
    usb_dev_handle* handle() { return reinterpret_cast<usb_dev_handle*>(&token_); }

    void init() override {}
    int find_busses() override { return 0; }
    int find_devices() override { return 0; }
    usb_bus* get_busses() override { return nullptr; }
    // Connect can't obtain a handle from this table, which is why the tests assign handle()
    // themselves.
    usb_dev_handle* open(struct usb_device*) override { return nullptr; }
    int claim_interface(usb_dev_handle*, int) override { return 0; }
    int release_interface(usb_dev_handle*, int) override { return 0; }
    int close(usb_dev_handle*) override { return 0; }
    int control_msg(usb_dev_handle*, int rt, int rq, int v, int i, char* bytes, int size,
                    int timeout) override {
        auto* b = reinterpret_cast<uint8_t*>(bytes);
        // Only outgoing requests (type 0x41) have their bytes copied, at the time of the call, so
        // later changes to the link's buffer don't alter the record. The null check covers
        // requests that carry no data.
        calls.push_back(
            {"ctrl", rt, rq, v, i, size, timeout,
             rt == 0x41 && b ? std::vector<uint8_t>(b, b + size) : std::vector<uint8_t>{}});
        const int result = next_result == -1 ? size : next_result;
        if (rt == 0xC1 && result > 0) {
            // Scribble the whole buffer first: the link must only take the
            // bytes the call reports as received.
            std::memset(b, 0xEE, static_cast<size_t>(size));
            // Copies no more than the reported count: a reply of three bytes with a result of 2
            // delivers two, and the rest stays 0xEE.
            if (!reply.empty())
                std::memcpy(b, reply.data(), std::min<size_t>(reply.size(), size_t(result)));
        } else if (rt == 0xC1) {
            // A failed read spoils the given memory too, which would show if the link had passed
            // its own transfer buffer instead of a separate one.
            std::memset(b, 0xEE, static_cast<size_t>(size));
        }
        return result;
    }
    // Reports full success and keeps a copy of the bytes.
    int bulk_write(usb_dev_handle*, int ep, char* bytes, int size, int timeout) override {
        auto* b = reinterpret_cast<uint8_t*>(bytes);
        calls.push_back({"bulk-out", 0, ep, 0, 0, size, timeout, {b, b + size}});
        return size;
    }
    // Reports the full size without writing to the caller's memory, so it suits checks of the
    // call's shape but not of received data.
    int bulk_read(usb_dev_handle*, int ep, char*, int size, int timeout) override {
        calls.push_back({"bulk-in", 0, ep, 0, 0, size, timeout, {}});
        return size;
    }
    std::string last_error() const override { return "recorded failure"; }

private:
    // Exists only to lend its address to handle().
    int token_ = 0;
};

// The expected outline of one transfer. In bulk rows, request is the endpoint, matching the way
// RecordingUsb files it.
struct Shape {
    const char* kind;
    int requesttype, request, size, timeout;
};

TEST(BridgeLinkTransfers, EveryKindOfTransferHasItsExactShape) {
    struct Case {
        const char* name;
        std::function<void(BridgeLink&)> act;
        std::vector<Shape> expected;
    };
    // One link call may need several transfers, and their order is part of the check. A register
    // list takes three: load the 44 register numbers, execute, then read 44 bytes back.
    const std::vector<Case> cases = {
        {"load block",
         [](BridgeLink& l) { l.Load_Block(20, 3000); },
         {{"ctrl", 0x41, 0x01, 20, 3000}}},
        {"execute",
         [](BridgeLink& l) { l.Send_Request(0x65, 3000); },
         {{"ctrl", 0x41, 0x65, 0, 3000}}},
        {"execute, short time-out",
         [](BridgeLink& l) { l.Send_Request(0x90, 1000); },
         {{"ctrl", 0x41, 0x90, 0, 1000}}},
        {"read back", [](BridgeLink& l) { l.Read_Back(6, 3000); }, {{"ctrl", 0xC1, 0x02, 6, 3000}}},
        {"identity",
         [](BridgeLink& l) { l.Read_Identity(); },
         {{"ctrl", 0x41, 0x37, 0, 3000}, {"ctrl", 0xC1, 0x02, 6, 3000}}},
        {"register list 1",
         [](BridgeLink& l) { l.Read_Registers(kRegisterList1); },
         {{"ctrl", 0x41, 0x01, 44, 3000},
          {"ctrl", 0x41, 0x36, 0, 3000},
          {"ctrl", 0xC1, 0x02, 44, 3000}}},
        {"bulk write",
         [](BridgeLink& l) {
             uint8_t d[4] = {0, 0x41, 0, 0x42};
             l.Bulk_Write(d, 4, 1000);
         },
         {{"bulk-out", 0, 0x03, 4, 1000}}},
        {"bulk read",
         [](BridgeLink& l) {
             uint8_t d[64] = {};
             l.Bulk_Read(d, 64, 3000);
         },
         {{"bulk-in", 0, 0x81, 64, 3000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table and link for each case, so the recorded calls start at index 0.
        RecordingUsb usb;
        usb.reply.assign(64, 0);
        BridgeLink link(usb);
        link.bridge_handle = usb.handle();
        c.act(link);
        // Stops here on a wrong count, because the loop below would otherwise index past the
        // recorded calls.
        ASSERT_EQ(usb.calls.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const auto& call = usb.calls[i];
            const auto& e = c.expected[i];
            EXPECT_EQ(call.kind, e.kind);
            EXPECT_EQ(call.requesttype, e.requesttype);
            EXPECT_EQ(call.request, e.request);
            // Value and index are zero in all these transfers; the request number and the data
            // carry the meaning.
            EXPECT_EQ(call.value, 0);
            EXPECT_EQ(call.index, 0);
            EXPECT_EQ(call.size, e.size);
            EXPECT_EQ(call.timeout, e.timeout);
        }
    }
}

TEST(BridgeLinkTransfers, RegisterListIsLoadedFromItsOwnStorage) {
    RecordingUsb usb;
    usb.reply.assign(3, 0x5A);
    BridgeLink link(usb);
    link.bridge_handle = usb.handle();
    // A filling that belongs to neither the list nor the reply, so the origin of each byte can be
    // told afterwards.
    std::memset(link.transfer_buffer, 0x11, sizeof link.transfer_buffer);
    link.Read_Registers(kRegisterList2);
    // The first call is the load. It carries the list's own bytes and not 0x11, so the list didn't
    // come from transfer_buffer.
    EXPECT_EQ(usb.calls[0].data, (std::vector<uint8_t>{0xCC, 0xCE, 0xCF}));
    // The reply replaced exactly the first three bytes.
    EXPECT_EQ(link.transfer_buffer[0], 0x5A);
    EXPECT_EQ(link.transfer_buffer[2], 0x5A);
    // Still the filling: neither the load nor the three-byte reply reached this far.
    EXPECT_EQ(link.transfer_buffer[3], 0x11);
}

TEST(BridgeLinkTransfers, FailedReadBackLeavesTheBufferAsItWas) {
    RecordingUsb usb;
    BridgeLink link(usb);
    link.bridge_handle = usb.handle();
    // A different value in each place reveals moved bytes as well as overwritten ones.
    for (int i = 0; i < 64; ++i) link.transfer_buffer[i] = static_cast<uint8_t>(i);
    usb.next_result = -110;
    EXPECT_EQ(link.Read_Back(44, 3000), -110);
    EXPECT_EQ(link.last_read_result, -110);
    // RecordingUsb has filled its target with 0xEE by now, so an unchanged buffer shows that the
    // link reads into other memory and copies only on success.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(link.transfer_buffer[i], i);
}

TEST(BridgeLinkTransfers, ShortReadBackReplacesOnlyTheBytesThatCame) {
    RecordingUsb usb;
    usb.reply = {9, 8, 7};
    BridgeLink link(usb);
    link.bridge_handle = usb.handle();
    std::memset(link.transfer_buffer, 0x11, sizeof link.transfer_buffer);
    // The reply has three bytes, but the transfer reports two, and the report decides.
    usb.next_result = 2;
    EXPECT_EQ(link.Read_Back(6, 3000), 2);
    EXPECT_EQ(link.transfer_buffer[0], 9);
    EXPECT_EQ(link.transfer_buffer[1], 8);
    // Neither the 7 from the reply nor the 0xEE scribble may appear here.
    EXPECT_EQ(link.transfer_buffer[2], 0x11);
}

TEST(BridgeLinkTransfers, BytesAfterABlockKeepTheirContents) {
    RecordingUsb usb;
    BridgeLink link(usb);
    link.bridge_handle = usb.handle();
    std::memset(link.transfer_buffer, 0xAB, sizeof link.transfer_buffer);
    // Splits the buffer into a block of 47 bytes and a tail of 17 that must be neither sent nor
    // cleared.
    std::memset(link.transfer_buffer, 0x01, 47);
    link.Load_Block(47, 3000);
    ASSERT_EQ(usb.calls.size(), 1u);
    EXPECT_EQ(usb.calls[0].data.size(), 47u);
    for (int i = 47; i < 64; ++i) EXPECT_EQ(link.transfer_buffer[i], 0xAB);
}

// Returns the whole file as one string. A file that can't be opened gives an empty string, which
// then fails the searches of the caller.
std::string Read_File(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BridgeLinkTransfers, OversizedBlockAndReadBackAreRefusedWithoutTouchingAnything) {
    RecordingUsb usb;
    const std::string path = ::testing::TempDir() + "oversize.trace";
    // Removes what an earlier run left, so that text found later comes from this run.
    std::remove(path.c_str());
    Trace trace;
    ASSERT_TRUE(trace.open(path));
    BridgeLink link(usb, &trace);
    link.bridge_handle = usb.handle();
    for (int i = 0; i < 64; ++i) link.transfer_buffer[i] = static_cast<uint8_t>(i);
    // One byte more than the buffer holds. The size is tried through both forms of Load_Block,
    // with the caller's bytes and with the link's own buffer.
    std::vector<uint8_t> big(65, 0xFF);
    link.Load_Block(big, 3000);
    link.Load_Block(65, 3000);
    EXPECT_LT(link.last_send_result, 0);
    EXPECT_EQ(link.Read_Back(65, 3000), link.last_read_result);
    EXPECT_LT(link.last_read_result, 0);
    // The refusal comes before the call table is reached, so not even a shortened transfer is
    // recorded.
    EXPECT_TRUE(usb.calls.empty());
    for (int i = 0; i < 64; ++i) ASSERT_EQ(link.transfer_buffer[i], i);
    // Closed before reading, so that the complete text is in the file.
    trace.close();
    const std::string text = Read_File(path);
    EXPECT_NE(text.find("len=65 result=-22 error=\"block of 65 bytes is longer than the "
                        "64-byte transfer buffer; not sent\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ctrl-in req=0x02 len=65 result=-22 error="), std::string::npos);
}

// --- bus walk against the simulated bus -------------------------------------

TEST(BridgeLinkBusWalk, OpensTheFirstBridgeInBusThenDeviceOrder) {
    // Three different models, so the model read back later tells which board was opened.
    SimulatedBoard first(Model::M5192), second(Model::M5194), third(Model::M5199);
    struct Case {
        const char* name;
        std::vector<std::vector<SimulatedUsb::BusDevice>> layout;
        const char* expected_model;  // nullptr: nothing found
    };
    // The outer list is the busses and the inner one the devices in order, each with vendor,
    // product and board. Only the pair 0x0483, 0x5740 counts as a bridge; the decoys include that
    // pair swapped. In the first case the walk passes 0x1234, takes the 5192 and never gets to the
    // second bus.
    const std::vector<Case> cases = {
        {"two bridges on two busses",
         {{{0x1234, 0x0001, nullptr}, {0x0483, 0x5740, &first}}, {{0x0483, 0x5740, &second}}},
         "5192"},
        {"two bridges on one bus", {{{0x0483, 0x5740, &third}, {0x0483, 0x5740, &first}}}, "5199"},
        {"first bus empty", {{}, {{0x0483, 0x5740, &second}}}, "5194"},
        {"same vendor, other product skipped",
         {{{0x0483, 0x3748, nullptr}, {0x0483, 0x5740, &third}}},
         "5199"},
        {"only decoys", {{{0x0483, 0x3748, nullptr}, {0x5740, 0x0483, nullptr}}}, nullptr},
        {"no devices at all", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedUsb usb;
        usb.set_layout(c.layout);
        BridgeLink link(usb);
        link.Connect();
        if (!c.expected_model) {
            EXPECT_EQ(link.bridge_connected, 0);
            EXPECT_EQ(link.bridge_handle, nullptr);
            // Requests with no board fail quietly.
            link.Send_Request(0x37, 3000);
            EXPECT_LT(link.last_send_result, 0);
            continue;
        }
        ASSERT_EQ(link.bridge_connected, 1);
        ControllerSnapshot s;
        // The handle alone doesn't say which board it belongs to, so the board is asked for its
        // model.
        Get_ZQ5198_Settings(link, s);
        EXPECT_EQ(s.model_text, c.expected_model);
    }
}

TEST(BridgeLinkBusWalk, DisconnectDropsTheClosedHandleAndRecordsTheCloseResult) {
    auto usb = SimulatedUsb::With_Board({});
    BridgeLink link(*usb);
    link.Connect();
    ASSERT_NE(link.bridge_handle, nullptr);
    link.Disconnect();
    // Whether a board is open is judged by the handle, since bridge_connected keeps its 1 after a
    // disconnect.
    EXPECT_EQ(link.bridge_handle, nullptr);
    EXPECT_EQ(link.last_close_result, 0);
    EXPECT_EQ(link.bridge_connected, 1);  // only a connect changes it
}

// --- requests with no open handle --------------------------------------------

// Every request kind, sent on a link without an open handle, fails at once
// with -ENODEV, leaves the buffer alone and says why in the trace.
void Expect_Every_Request_Refused(BridgeLink& link, const std::string& trace_path) {
    for (int i = 0; i < 64; ++i) link.transfer_buffer[i] = static_cast<uint8_t>(i);
    link.Load_Block(4, 3000);
    EXPECT_EQ(link.last_send_result, -ENODEV);
    // Cleared before the next request, or the -ENODEV left by the previous one would satisfy the
    // check.
    link.last_send_result = 0;
    link.Send_Request(0x65, 3000);
    EXPECT_EQ(link.last_send_result, -ENODEV);
    EXPECT_EQ(link.Read_Back(6, 3000), -ENODEV);
    EXPECT_EQ(link.last_read_result, -ENODEV);
    link.last_send_result = 0;
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    link.Bulk_Write(data, 8, 3000);
    EXPECT_EQ(link.last_send_result, -ENODEV);
    link.last_read_result = 0;
    link.Bulk_Read(data, 8, 3000);
    EXPECT_EQ(link.last_read_result, -ENODEV);
    // The refused read leaves the caller's bytes alone.
    EXPECT_EQ(data[0], 1);
    // Closing without a handle is refused in the same way and gets its own line in the trace.
    link.Disconnect();
    EXPECT_EQ(link.last_close_result, -ENODEV);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(link.transfer_buffer[i], i);

    link.trace()->close();
    const std::string text = Read_File(trace_path);
    // One line for each refused call, in the order they were made. The -19 is the value of -ENODEV
    // on Linux.
    for (const char* line :
         {"ctrl-out req=0x01 len=4 result=-19 error=\"no board is open; not sent\"",
          "ctrl-out req=0x65 len=0 result=-19 error=\"no board is open; not sent\"",
          "ctrl-in req=0x02 len=6 result=-19 error=\"no board is open; not sent\"",
          "bulk-out ep=0x03 len=8 result=-19 error=\"no board is open; not sent\"",
          "bulk-in ep=0x81 len=8 result=-19 error=\"no board is open; not sent\"",
          "disconnect release=-19 close=-19 error=\"no board is open; not sent\""})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(BridgeLinkNoHandle, RequestsNeverReachTheRealLibraryWithoutAnOpenBoard) {
    // The real call table would follow the null handle into libusb and crash.
    const std::string path = ::testing::TempDir() + "no_board.trace";
    std::remove(path.c_str());
    Trace trace;
    ASSERT_TRUE(trace.open(path));
    // Connect is never called, so the handle is null from the start and the test needs no
    // hardware.
    BridgeLink link(real_usb(), &trace);
    Expect_Every_Request_Refused(link, path);
}

TEST(BridgeLinkNoHandle, RequestsAfterADisconnectFailWithoutTouchingTheClosedHandle) {
    auto usb = SimulatedUsb::With_Board({});
    const std::string path = ::testing::TempDir() + "after_disconnect.trace";
    std::remove(path.c_str());
    Trace trace;
    ASSERT_TRUE(trace.open(path));
    BridgeLink link(*usb, &trace);
    link.Connect();
    link.Send_Request(0x37, 3000);
    // Shows that the link worked beforehand, so the later failures are due to the disconnect.
    ASSERT_EQ(link.last_send_result, 0);
    link.Disconnect();
    // Taken after the disconnect, so that the releasing and closing can't be mistaken for a
    // refused request getting through.
    const int transfers = usb->transfers;
    Expect_Every_Request_Refused(link, path);
    EXPECT_EQ(usb->transfers, transfers);

    // A reconnect opens a fresh handle and requests go through again.
    link.Connect();
    link.Send_Request(0x37, 3000);
    EXPECT_EQ(link.last_send_result, 0);
}

TEST(SimulatedBusHandles, NullOrClosedHandleStopsTheRunNamingTheCall) {
    auto usb = SimulatedUsb::With_Board({});
    BridgeLink link(*usb);
    link.Connect();
    // Kept although it is about to be closed: it gives the bus a handle that is not null and yet
    // no longer valid, the case a null check alone would miss.
    usb_dev_handle* closed = link.bridge_handle;
    link.Disconnect();
    char bytes[8] = {};
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"control on null", [&] { usb->control_msg(nullptr, 0x41, 0x65, 0, 0, bytes, 0, 3000); },
         "control request 0x65 (type 0x41) on a null USB handle"},
        {"read-back on closed", [&] { usb->control_msg(closed, 0xC1, 0x02, 0, 0, bytes, 6, 3000); },
         "control request 0x02 (type 0xc1) on a closed USB handle"},
        {"bulk write on closed", [&] { usb->bulk_write(closed, 3, bytes, 8, 3000); },
         "bulk write to endpoint 0x03 on a closed USB handle"},
        {"bulk read on null", [&] { usb->bulk_read(nullptr, 0x81, bytes, 8, 3000); },
         "bulk read from endpoint 0x81 on a null USB handle"},
        {"close twice", [&] { usb->close(closed); }, "close on a closed USB handle"},
        {"claim on null", [&] { usb->claim_interface(nullptr, 0); },
         "claim/release of interface 0 on a null USB handle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The calls go to the bus directly, because BridgeLink would refuse them before they
            // got there.
            c.call();
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "the bus took the call";
        } catch (const std::logic_error& e) {
            // Compares the full text, so the message must name the kind of call, its request or
            // endpoint, and whether the handle was null or closed.
            EXPECT_STREQ(e.what(), c.says);
        }
    }
}

}  // namespace
}  // namespace zq
