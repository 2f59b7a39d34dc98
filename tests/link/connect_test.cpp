// Connecting on a bus with more than one bridge, with kernel drivers,
// other programs and missing permissions in the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "link/bridge_link.h"
#include "link/bus_walk.h"
#include "link/trace.h"
#include "sim/usb_sim.h"
#include "state/snapshot.h"

namespace zq {
namespace {

using sim::Model;
using sim::SimulatedBoard;
using sim::SimulatedUsb;

// Connects a BridgeLink to a simulated USB bus and checks what the link then reports: problem
// code, user text, connected flag, handle and trace lines. A layout lists the buses and the
// devices on each, and a device's place there gives its address. The table-driven connect tests
// build a new link per row, so no claim leaks into the next one. The tests of port paths and
// device addresses need no bus.
std::string Read_File(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The test name is part of the trace path, so tests of this fixture that run side by side don't
// write into one file.
class TracedConnect : public ::testing::Test {
protected:
    void SetUp() override {
        path = ::testing::TempDir() + "connect_trace_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::remove(path.c_str());
        ASSERT_TRUE(trace.open(path));
    }
    void TearDown() override { std::remove(path.c_str()); }
    std::string Lines() {
        trace.close();
        return Read_File(path);
    }
    std::string path;
    Trace trace;
};

TEST_F(TracedConnect, KernelDriverIsDetachedOnlyFromABridge) {
    SimulatedBoard board(Model::M5198);
    struct Case {
        const char* name;
        SimulatedUsb::BusDevice device;
        ConnectProblem problem;
        bool driver_still_attached;
        const char* trace_has;
        const char* text_has;  // nullptr: no text for the user
    };
    SimulatedUsb::BusDevice bridge{0x0483, 0x5740, &board};
    SimulatedUsb::BusDevice held_bridge = bridge;
    held_bridge.kernel_driver = true;
    // Serial-port firmware with the bridge's ids, claimed by cdc_acm.
    SimulatedUsb::BusDevice serial_port{0x0483, 0x5740, nullptr};
    serial_port.kernel_driver = true;
    SimulatedUsb::BusDevice busy = bridge;
    busy.busy = true;
    // The ids match, yet the trace says found=0: a device that can't be opened isn't counted, and
    // the problem has to be kOpenDenied rather than kNoBridge.
    SimulatedUsb::BusDevice denied = bridge;
    denied.no_access = true;
    const Case cases[] = {
        {"plain bridge", bridge, ConnectProblem::kNone, false, "claim result=0", nullptr},
        {"bridge held by a kernel driver", held_bridge, ConnectProblem::kNone, false,
         "kernel-driver name=cdc_acm detach=0\nclaim result=0", nullptr},
        {"serial-port firmware", serial_port, ConnectProblem::kClaimBusy, true,
         "kernel-driver name=cdc_acm detach=skipped (not a bridge)\nclaim result=-16",
         "the kernel driver cdc_acm holds it"},
        // The kernel names another program's claim as the driver usbfs:
        // it stays, and the board is busy.
        {"claimed by another program", busy, ConnectProblem::kClaimBusy, true,
         "kernel-driver name=usbfs detach=skipped (another program)\nclaim result=-16",
         "is busy: another program is using it"},
        {"no permission", denied, ConnectProblem::kOpenDenied, false,
         "connect found=0\nconnect open-failed device=001/001", "70-zqtool.rules"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedUsb usb;
        usb.set_layout({{c.device}});
        // The trace stays open and grows over all rows, so the length so far marks where this
        // row's lines begin. Without it the "claim result=0" of the first row would satisfy the
        // second. This relies on lines reaching the file without a close.
        const std::string before = Read_File(path);
        BridgeLink link(usb, &trace);
        link.Connect();
        EXPECT_EQ(link.connect_problem, c.problem);
        const std::string text = link.Connect_Problem_Text();
        if (c.text_has) {
            EXPECT_NE(text.find(c.text_has), std::string::npos) << text;
            EXPECT_NE(text.find("001/001"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, "");
        }
        const std::string lines = Read_File(path).substr(before.size());
        EXPECT_NE(lines.find(c.trace_has), std::string::npos) << lines;
        // Only a claimed board counts as connected; one that could not be
        // claimed is closed again, so no request can reach it.
        const bool claimed = c.problem == ConnectProblem::kNone;
        EXPECT_EQ(link.bridge_connected, claimed ? 1 : 0);
        EXPECT_EQ(link.bridge_handle != nullptr, claimed);
        if (!claimed && link.connect_problem != ConnectProblem::kOpenDenied) {
            EXPECT_NE(lines.find("unclaimed close=0"), std::string::npos) << lines;
            // The request must end with -ENODEV inside the link. The count of 0 covers Connect as
            // well, so telling the serial port from a bridge took no counted transfer either.
            link.Read_Identity();
            EXPECT_EQ(link.last_send_result, -ENODEV);
            EXPECT_EQ(usb.transfers, 0);
        }
        // Asking again must find the driver as the first connect left it.
        if (link.bridge_handle || link.Find_And_Open()) {
            // A claimed link still has its handle; one that was closed has to open the device
            // again before the driver can be asked for.
            char name[32];
            EXPECT_EQ(usb.get_driver_np(link.bridge_handle, 0, name, sizeof name) == 0,
                      c.driver_still_attached);
        }
    }
}

// The device shares the vendor id but not the product id. The code says kNoBridge while the text
// stays empty, so whoever shows the text has to take empty as nothing to tell.
TEST(Connect, NoBridgeIsNotAProblemToTell) {
    SimulatedUsb usb;
    usb.set_layout({{{0x0483, 0x3748, nullptr}}});
    BridgeLink link(usb);
    link.Connect();
    EXPECT_EQ(link.bridge_connected, 0);
    EXPECT_EQ(link.connect_problem, ConnectProblem::kNoBridge);
    EXPECT_EQ(link.Connect_Problem_Text(), "");
}

TEST(Connect, ConnectFaultsOfTheSimulatedBusReachEveryBridge) {
    struct Case {
        const char* options;
        ConnectProblem problem;
        int connected;
    };
    const Case cases[] = {
        {"boards=2,no-access", ConnectProblem::kOpenDenied, 0},
        {"boards=2,busy", ConnectProblem::kClaimBusy, 0},  // a failed claim leaves it closed
        {"boards=2,kernel-driver", ConnectProblem::kNone, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        auto usb = SimulatedUsb::With_Board(*sim::Parse_Options(c.options));
        // Both addresses are tried on one bus, so a fault set on the first board alone would show
        // up at 1/2.
        for (const char* wanted : {"1/1", "1/2"}) {
            BridgeLink link(*usb);
            link.wanted_device = Parse_Device_Address(wanted);
            link.Connect();
            EXPECT_EQ(link.connect_problem, c.problem) << wanted;
            EXPECT_EQ(link.bridge_connected, c.connected) << wanted;
        }
    }
}

TEST(Connect, WantedDevicePicksThatBridgeOnly) {
    SimulatedBoard a(Model::M5192), b(Model::M5194), c(Model::M5199);
    struct Case {
        const char* wanted;
        const char* model;  // nullptr: nothing connected
    };
    // Addresses count from 1 within a bus and the decoy takes a number too: a is 1/1, the decoy
    // 1/2, b 1/3 and c 2/1. Nothing is at 1/9, and there is no bus 3.
    const Case cases[] = {
        {"1/1", "5192"},  {"001/003", "5194"},
        {"2/1", "5199"},  {"1/2", nullptr},  // a decoy with another product id
        {"1/9", nullptr}, {"3/1", nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.wanted);
        SimulatedUsb usb;
        usb.set_layout({{{0x0483, 0x5740, &a}, {0x0483, 0x3748, nullptr}, {0x0483, 0x5740, &b}},
                        {{0x0483, 0x5740, &c}}});
        BridgeLink link(usb);
        link.wanted_device = Parse_Device_Address(k.wanted);
        // Without a wanted device any bridge will do, so a text that failed to parse would connect
        // to some board and hide the mistake.
        ASSERT_TRUE(link.wanted_device);
        link.Connect();
        if (!k.model) {
            EXPECT_EQ(link.bridge_connected, 0);
            EXPECT_EQ(link.connect_problem, ConnectProblem::kNoBridge);
            continue;
        }
        ASSERT_EQ(link.bridge_connected, 1);
        ControllerSnapshot s;
        // The three boards are different models, so the model read through the link proves which
        // one answered.
        Get_ZQ5198_Settings(link, s);
        EXPECT_EQ(s.model_text, k.model);
    }
}

TEST(Connect, ABoardThatComesBackHasANewDeviceNumber) {
    auto usb = SimulatedUsb::With_Board(*sim::Parse_Options("boards=2"));
    BridgeLink link(*usb);
    link.wanted_device = DeviceAddress{1, 2};
    link.Connect();
    ASSERT_EQ(link.bridge_connected, 1);
    link.Disconnect();
    usb->unplug();
    usb->plug();
    link.Connect();
    // The old number now names no board, and the link must not take another one in its place.
    EXPECT_EQ(link.bridge_connected, 0);
    // The plain connect still finds a board, at its new number.
    link.wanted_device.reset();
    link.Connect();
    EXPECT_EQ(link.bridge_connected, 1);
    EXPECT_NE(link.connect_device_name, "001/001");
    EXPECT_NE(link.connect_device_name, "001/002");
}

// As text "1-10" would come before "1-2"; here 10 and 2 are compared as numbers. A port sorts
// before the ports behind it (1-1 before 1-1.4), an empty path comes after a real one, and a path
// is not less than itself, which a sort needs.
TEST(BusWalk, PortPathsSortAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"1-2", "1-10", true},      {"1-10", "1-2", false}, {"1-2", "2-1", true},
        {"2-1", "10-1", true},      {"1-1", "1-1.4", true}, {"1-1.4", "1-1", false},
        {"1-1.10", "1-1.9", false}, {"1-1.9", "1-2", true}, {"1-1", "1-1", false},
        {"1-1", "", true},          {"", "1-1", false},     {"3-2.1.3", "3-2.1.10", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(Port_Path_Less(c.a, c.b), c.less);
    }
}

// The whole text has to be two plain decimal numbers around one slash. Leading zeros don't count,
// 001/004 being 1 and 4, while a sign, a space, a hex prefix, a third part or a number as large as
// 99999999 gives no address.
TEST(DeviceAddress, ParsesBusSlashDevice) {
    struct Case {
        const char* text;
        bool ok;
        int bus, device;
    };
    const Case cases[] = {
        {"1/4", true, 1, 4},   {"001/004", true, 1, 4}, {"12/127", true, 12, 127},
        {"", false, 0, 0},     {"1", false, 0, 0},      {"1/", false, 0, 0},
        {"/4", false, 0, 0},   {"1/4/5", false, 0, 0},  {"0x1/4", false, 0, 0},
        {"-1/4", false, 0, 0}, {"1 /4", false, 0, 0},   {"99999999/1", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto a = Parse_Device_Address(c.text);
        ASSERT_EQ(a.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*a, (DeviceAddress{c.bus, c.device}));
        }
    }
}

}  // namespace
}  // namespace zq
