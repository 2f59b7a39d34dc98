/*
 * Exercises the simulated bridge board at three levels: option text parsed into Options, transfers
 * sent through BridgeLink and SimulatedUsb, and direct calls on SimulatedBoard for pixels,
 * colours, windows and the panel image. A request with parameters needs its block loaded first and
 * its code sent second; some requests then expect bulk data or status polls, and the board keeps
 * track of that order. Refused transfers give a negative result and leave a reason text, which the
 * protocol tests compare word for word.
 */
#include "sim/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "link/bridge_link.h"
#include "link/trace.h"
#include "sim/panel.h"
#include "sim/usb_sim.h"
#include "state/snapshot.h"

namespace zq::sim {
namespace {

// Empty text gives the 5198 model, and options may stand without a model. Among the refused rows
// are unknown names, values that are empty or have trailing letters, board counts of 0 and 17, and
// a comma with nothing after it.
TEST(SimOptions, ParsesModelsOptionsAndFaults) {
    struct Case {
        const char* text;
        bool ok;
        Model model;
        // Further checks on the parsed options, null where comparing the model is enough.
        std::function<void(const Options&)> check;
    };
    const std::vector<Case> cases = {
        {"", true, Model::M5198, nullptr},
        {"5199", true, Model::M5199, nullptr},
        {"5192", true, Model::M5192, nullptr},
        {"5194,erase-ms=100,bad-bit=0x1234", true, Model::M5194,
         [](const Options& o) {
             EXPECT_EQ(o.erase_ms, 100);
             // Read as hexadecimal because of the 0x. A later row gives the same number in
             // decimal, 4660.
             EXPECT_EQ(o.bad_bit, 0x1234u);
         }},
        {"latency=usb", true, Model::M5198,
         [](const Options& o) { EXPECT_EQ(o.host, Host::Frame); }},
        {"5198,readback,timeout,erase-hang,unplug-after=7", true, Model::M5198,
         [](const Options& o) {
             EXPECT_TRUE(o.fault_readback);
             EXPECT_TRUE(o.fault_timeout);
             EXPECT_TRUE(o.erase_hang);
             EXPECT_EQ(o.unplug_after, 7);
         }},
        {"5198,host=xhci,page-us=700,model-time", true, Model::M5198,
         [](const Options& o) {
             EXPECT_EQ(o.host, Host::Xhci);
             EXPECT_EQ(o.page_us, 700);
             EXPECT_TRUE(o.model_time);
         }},
        {"host=ehci", true, Model::M5198,
         [](const Options& o) {
             EXPECT_EQ(o.host, Host::Ehci);
             EXPECT_EQ(o.page_us, kDefaultPageUs);
             EXPECT_FALSE(o.model_time);
         }},
        {"host=frame", true, Model::M5198,
         [](const Options& o) { EXPECT_EQ(o.host, Host::Frame); }},
        {"host=ohci", false, Model::M5198, nullptr},
        {"host=xhci,page-us=x", false, Model::M5198, nullptr},
        // A modelled time needs a host to model.
        {"model-time", false, Model::M5198, nullptr},
        {"bad-bit=4660", true, Model::M5198, [](const Options& o) { EXPECT_EQ(o.bad_bit, 4660u); }},
        {"5194,boards=3,no-access,kernel-driver,busy", true, Model::M5194,
         [](const Options& o) {
             EXPECT_EQ(o.boards, 3);
             EXPECT_TRUE(o.fault_no_access);
             EXPECT_TRUE(o.fault_kernel_driver);
             EXPECT_TRUE(o.fault_busy);
         }},
        {"5198", true, Model::M5198, [](const Options& o) { EXPECT_EQ(o.boards, 1); }},
        {"5198,boards=0", false, Model::M5198, nullptr},
        {"5198,boards=17", false, Model::M5198, nullptr},
        {"5198,boards", false, Model::M5198, nullptr},
        {"5197", false, Model::M5198, nullptr},
        {"5198,latency=slow", false, Model::M5198, nullptr},
        {"5198,erase-ms=", false, Model::M5198, nullptr},
        {"5198,erase-ms=12x", false, Model::M5198, nullptr},
        {"5198,bad-bit=0x", false, Model::M5198, nullptr},
        {"5198,frobnicate", false, Model::M5198, nullptr},
        {"5198,", false, Model::M5198, nullptr},
        // Given twice: refused with different values, taken with the same.
        {"5198,erase-ms=1,erase-ms=2", false, Model::M5198, nullptr},
        {"5198,erase-ms=0x10,erase-ms=16", false, Model::M5198, nullptr},
        {"5198,readback,erase-ms=3,readback,erase-ms=3", true, Model::M5198,
         [](const Options& o) {
             EXPECT_EQ(o.erase_ms, 3);
             EXPECT_TRUE(o.fault_readback);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<Options> p = Parse_Options(c.text);
        ASSERT_EQ(p.ok(), c.ok) << p.reason();
        if (!c.ok) {
            EXPECT_FALSE(p.reason().empty());
            // A refused text has no options to look at, so the model column of such rows is not
            // compared.
            continue;
        }
        EXPECT_EQ(p->model, c.model);
        if (c.check) c.check(*p);
    }
}

TEST(SimOptions, OneValueReaderForTheToolAndEveryCommand) {
    struct Row {
        const char* text;    // after "--simulate="
        const char* reason;  // empty when the options are taken
    };
    const Row rows[] = {
        {"", ""},
        {"5194,boards=2", ""},
        {"5190", "--simulate: unknown model '5190' (use 5199, 5198, 5194 or 5192)"},
        {"boards=0", "--simulate: bad value in simulator option 'boards=0'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const auto p = Simulate_Value(r.text);
        // The reason is empty on success, so this one comparison serves both kinds of row; ok()
        // must then agree with it.
        EXPECT_EQ(p.reason(), r.reason);
        EXPECT_EQ(p.ok(), std::string(r.reason).empty());
    }
    EXPECT_EQ(Simulate_Value("5194")->model, Model::M5194);
}

// Gives each test its own simulated bus with a default board and a connected link. The link is
// built on usb and declared after it, so it is destroyed first.
class BoardLink : public ::testing::Test {
protected:
    void SetUp() override {
        usb = SimulatedUsb::With_Board({});
        link = std::make_unique<BridgeLink>(*usb);
        link->Connect();
        // Connect reports its outcome in bridge_connected. The tests need the handle it opens, so
        // they stop here without one.
        ASSERT_EQ(link->bridge_connected, 1);
    }
    // Goes round BridgeLink so that a test can send setups the link would not. By the USB standard
    // 0x41 is a vendor request to an interface, 0xc1 the same towards the host, and 0x40 a vendor
    // request to the device. The size must not exceed the 64 bytes of data.
    int ctrl(int requesttype, int request, int value, int index, int size) {
        char data[64] = {};
        return usb->control_msg(link->bridge_handle, requesttype, request, value, index, data, size,
                                3000);
    }
    std::unique_ptr<SimulatedUsb> usb;
    std::unique_ptr<BridgeLink> link;
};

TEST_F(BoardLink, ProtocolViolationsStallWithAReason) {
    struct Case {
        const char* name;
        std::function<int()> act;
        const char* why;
    };
    // All rows run on one board in turn, so a refusal must leave it able to judge the next setup.
    const std::vector<Case> cases = {
        {"execute with data", [&] { return ctrl(0x41, 0x65, 0, 0, 3); },
         "execute request with a data stage"},
        {"wrong request type", [&] { return ctrl(0x40, 0x37, 0, 0, 0); },
         "request type must be 0x41 or 0xc1"},
        {"wValue", [&] { return ctrl(0x41, 0x37, 1, 0, 0); }, "wValue and wIndex must be 0"},
        {"wIndex", [&] { return ctrl(0x41, 0x37, 0, 1, 0); }, "wValue and wIndex must be 0"},
        {"empty block", [&] { return ctrl(0x41, 0x01, 0, 0, 0); },
         "block of 0 bytes (1 to 64 allowed)"},
        {"unknown request", [&] { return ctrl(0x41, 0x99, 0, 0, 0); }, "unknown request 0x99"},
        {"wrong block length",
         [&] {
             // Loading 5 bytes is allowed in itself. The refusal comes when 0x46 finds a block of
             // that length, which is why the reason names both.
             ctrl(0x41, 0x01, 0, 0, 5);
             return ctrl(0x41, 0x46, 0, 0, 0);
         },
         "request 0x46 with a block of 5 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On Linux -32 is EPIPE, the code by which a USB stall is reported.
        EXPECT_EQ(c.act(), -32);
        EXPECT_EQ(usb->last_error(), c.why);
    }
}

TEST_F(BoardLink, EveryRequestOfTheTableIsAcceptedWithItsBlockAndRecorded) {
    struct Case {
        uint8_t code;
        int block;
    };
    // Pairs of request code and block length, where 0 means no block. The code 0x65 is listed with
    // 18, 20 and 24 bytes because it takes more than one length.
    const Case cases[] = {{0x27, 1},  {0x28, 8},  {0x29, 4},  {0x31, 4},  {0x32, 8},  {0x34, 0},
                          {0x40, 8},  {0x43, 4},  {0x41, 0},  {0x10, 0},  {0x42, 0},  {0x50, 21},
                          {0x51, 1},  {0x52, 3},  {0x61, 33}, {0x65, 18}, {0x65, 20}, {0x65, 24},
                          {0x70, 47}, {0x80, 20}, {0x90, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Loading a block of 0 bytes is refused, so requests without parameters have to skip this
        // step.
        if (c.block) link->Load_Block(c.block, 3000);
        link->Send_Request(c.code, 3000);
        EXPECT_EQ(link->last_send_result, 0) << usb->last_error();
        // An assertion and not an expectation, because back() on an empty list is undefined.
        ASSERT_FALSE(usb->board()->executed.empty());
        EXPECT_EQ(usb->board()->executed.back().code, c.code);
    }
}

TEST_F(BoardLink, TimeoutAndUnplugFaults) {
    usb->fault_timeout = true;
    link->Send_Request(0x37, 3000);
    EXPECT_EQ(link->last_send_result, -110);
    // -110 is ETIMEDOUT on Linux. The fault is switched off again here, or the transfers counted
    // below would fail before the unplugging is reached.
    usb->fault_timeout = false;

    int changes = 0;
    usb->on_bus_change = [&] { ++changes; };
    // Two more transfers go through, the request and the 6-byte read back. The third gives -19,
    // ENODEV on Linux, and the bus change is notified once.
    usb->unplug_after = 2;
    link->Send_Request(0x37, 3000);
    link->Read_Back(6, 3000);
    EXPECT_EQ(link->last_read_result, 6);
    link->Send_Request(0x37, 3000);
    EXPECT_EQ(link->last_send_result, -19);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(usb->plugged());
    // Gone from the bus: a new connect finds nothing.
    link->Connect();
    EXPECT_EQ(link->bridge_connected, 0);
    usb->plug();
    EXPECT_EQ(changes, 2);
    link->Connect();
    EXPECT_EQ(link->bridge_connected, 1);
}

TEST_F(BoardLink, EraseIsBusyForExactlyItsLengthInStatusPolls) {
    // Each poll uses up one of the 20 milliseconds, so the result depends on the number of polls
    // and not on the speed of the machine.
    usb->board()->erase_ms = 20;
    link->Send_Request(0x34, 10000);
    link->Send_Request(0x30, 10000);
    int busy = 0;
    // Five polls more than the erase lasts, so the end of the busy time is seen as well.
    for (int i = 0; i < 25; ++i) {
        link->Send_Request(0x35, 3000);
        link->Read_Back(1, 3000);
        if (link->transfer_buffer[0] & 1) {
            // The two are equal only while all polls so far were busy. If poll 3 were ready and
            // poll 4 busy, busy would be 3 and i would be 4.
            EXPECT_EQ(busy, i) << "busy polls must come first";
            ++busy;
        }
    }
    EXPECT_EQ(busy, 20);
}

TEST_F(BoardLink, ClearDisplayFillsTheActiveWindowWithTheBackground) {
    SimulatedBoard& b = *usb->board();
    b.set_background(0xF800);
    // Left 10, top 20, width 3, height 2: the window covers x 10 to 12 and y 20 to 21. The checks
    // take its first and last pixels, then one step beyond it on each axis.
    b.set_active_window(10, 20, 3, 2);
    link->Send_Request(0x90, 1000);
    const Picture c = b.canvas();
    EXPECT_EQ(b.get_pixel(c, 10, 20), 0xF800u);
    EXPECT_EQ(b.get_pixel(c, 12, 21), 0xF800u);
    EXPECT_EQ(b.get_pixel(c, 13, 21), 0u);
    EXPECT_EQ(b.get_pixel(c, 10, 22), 0u);
    // Stored low byte first.
    EXPECT_EQ(b.ram()[(20 * 1024 + 10) * 2], 0x00);
    // Row 20 of a canvas 1024 pixels wide at 2 bytes a pixel: (20 x 1024 + 10) x 2 = 40980 holds
    // the low byte and 40981 the high one.
    EXPECT_EQ(b.ram()[(20 * 1024 + 10) * 2 + 1], 0xF8);
}

TEST_F(BoardLink, FlashProgramsByClearingBitsAndReadsBackAfterALeadingByte) {
    // The address block must be loaded before the request that uses it, and the data follows as
    // bulk once the request has been accepted.
    auto program = [&](uint8_t code, uint32_t address, std::vector<uint8_t> data) {
        // High byte first: address 0x100 becomes 00 00 01 00.
        const uint8_t block[4] = {uint8_t(address >> 24), uint8_t(address >> 16),
                                  uint8_t(address >> 8), uint8_t(address)};
        std::memcpy(link->transfer_buffer, block, 4);
        link->Load_Block(4, 3000);
        link->Send_Request(code, 3000);
        link->Bulk_Write(data.data(), static_cast<int>(data.size()), 3000);
    };
    auto read = [&](uint8_t code, uint32_t address, int n) {
        // Address and length, both high byte first. Only the lowest byte of the length is filled
        // in, so n must stay below 256.
        const uint8_t block[8] = {uint8_t(address >> 24),
                                  uint8_t(address >> 16),
                                  uint8_t(address >> 8),
                                  uint8_t(address),
                                  0,
                                  0,
                                  0,
                                  uint8_t(n)};
        std::memcpy(link->transfer_buffer, block, 8);
        link->Load_Block(8, 3000);
        link->Send_Request(code, 3000);
        // Starts as 0xAA, so the 0x00 expected below must have come from the transfer.
        uint8_t lead = 0xAA;
        link->Bulk_Read(&lead, 1, 3000);
        EXPECT_EQ(lead, 0x00);
        std::vector<uint8_t> out(static_cast<size_t>(n));
        link->Bulk_Read(out.data(), n, 3000);
        return out;
    };
    program(0x31, 0x100, {0xF0, 0x0F, 0x55});
    program(0x31, 0x100, {0x3C});  // a second program only clears more bits
    // 0xF0 and 0x3C have the bits 0x30 in common, and those remain at the first address. The
    // fourth byte was not programmed and reads as erased, 0xFF.
    EXPECT_EQ(read(0x32, 0x100, 4), (std::vector<uint8_t>{0x30, 0x0F, 0x55, 0xFF}));
    // In 24-bit mode the top byte of the address is not seen.
    EXPECT_EQ(read(0x32, 0x01000100, 1), (std::vector<uint8_t>{0x30}));
    // The large-size requests always address with 32 bits.
    EXPECT_EQ(read(0x28, 0x01000100, 1), (std::vector<uint8_t>{0xFF}));
    // Chip 1 is the one used so far. The fault shows in bit 0 at this address, so the stored 0x30
    // reads as 0x31.
    usb->board()->flash(1).bad_bit_address = 0x100;
    EXPECT_EQ(read(0x32, 0x100, 1), (std::vector<uint8_t>{0x31}));
    // Chip select 0 is a flash of its own.
    link->transfer_buffer[0] = 0;
    link->Load_Block(1, 3000);
    link->Send_Request(0x27, 3000);
    // Chip 1 holds 0x0F at 0x101, so reading 0xFF shows that the selection applies to the requests
    // after it.
    EXPECT_EQ(read(0x32, 0x101, 1), (std::vector<uint8_t>{0xFF}));
}

// A sequence that spans transfers owns the bridge: what came between is
// seen at the owner's next piece or poll, and a sequence that simply
// stopped owes nothing.
TEST_F(BoardLink, ARequestBetweenTheTransfersOfASequenceFailsItsNextPieceNamingBoth) {
    // The block carries whatever the transfer buffer holds at the time; these cases turn on
    // lengths and order, not on content.
    const auto request = [&](int block, uint8_t code) {
        if (block) link->Load_Block(block, 3000);
        link->Send_Request(code, 3000);
        return link->last_send_result;
    };
    const auto program = [&] { return request(4, 0x31); };
    const auto draw = [&] { return request(18, 0x65); };
    // Turns the bool into the sign convention of the other steps. The registers are read through
    // request 0x36, the code that the reason text names.
    const auto refresh = [&] { return link->Read_Registers(kRegisterList1) ? 0 : -1; };
    // Returns the result of 0x30, the request that the reason text names as owner of the polls
    // that follow.
    const auto erase = [&] {
        request(1, 0x27);
        request(0, 0x34);
        return request(0, 0x30);
    };
    // A poll is a request and a read back, and both can fail. The request's error is returned at
    // once, since a further transfer could replace its reason.
    const auto poll = [&] {
        request(0, 0x35);
        return link->last_send_result < 0 ? link->last_send_result : link->Read_Back(1, 3000);
    };
    const auto text = [&] {
        request(0, 0x42);
        request(21, 0x50);
        return request(1, 0x51);
    };
    const auto mpu = [&] {
        request(8, 0x40);
        request(4, 0x43);
        request(0, 0x41);
        return request(0, 0x10);
    };
    // One small piece serves program, text and MPU data alike, because the board decides by the
    // open sequence where bulk data belongs.
    const auto bulk = [&] {
        uint8_t piece[256] = {};
        piece[0] = 0x41;
        link->Bulk_Write(piece, 4, 3000);
        return link->last_send_result;
    };
    struct Case {
        const char* name;
        std::vector<std::function<int()>> before;  // each must succeed
        std::function<int()> last;
        const char* why;  // empty: last succeeds too
    };
    // In the failing rows the intruding request succeeds, and the error appears at the next piece
    // or poll, naming the owner first and the intruder second. A status refresh disturbs a program
    // under way but not a text still waiting for its bulk data. Starting a new sequence replaces
    // the old owner, so the last three rows succeed.
    const std::vector<Case> cases = {
        {"drawing between two program pieces",
         {program, bulk, draw},
         bulk,
         "bulk data of request 0x31 after request 0x65 came between them"},
        {"status refresh between two program pieces",
         {program, bulk, refresh},
         bulk,
         "bulk data of request 0x31 after request 0x36 came between them"},
        {"drawing between two erase polls",
         {erase, poll, draw},
         poll,
         "status poll of request 0x30 after request 0x65 came between them"},
        {"drawing before the text's bulk data",
         {text, draw},
         bulk,
         "bulk data of request 0x51 after request 0x65 came between them"},
        {"PIP request before the MPU write's data",
         {mpu, [&] { return request(20, 0x80); }},
         bulk,
         "bulk data of request 0x10 after request 0x80 came between them"},
        {"status refresh before the text's bulk data", {text, refresh}, bulk, ""},
        {"a program that stopped owes nothing", {program, bulk, draw, program}, bulk, ""},
        {"an erase that stopped owes nothing", {erase, poll, draw, erase}, poll, ""},
        {"a text with no bulk data owes nothing", {text, draw, mpu}, bulk, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh board for each row, so a sequence left open by one cannot disturb the next.
        SetUp();
        for (const auto& step : c.before) ASSERT_GE(step(), 0) << usb->last_error();
        const int result = c.last();
        if (*c.why) {
            EXPECT_EQ(result, -32);
            EXPECT_EQ(usb->last_error(), c.why);
        } else {
            EXPECT_GE(result, 0) << usb->last_error();
        }
    }
}

TEST(SimulatedBoardPixels, ClippingDropsPixelsInsteadOfWrapping) {
    SimulatedBoard b(Model::M5192);
    const Picture p{0, 4, 2};
    // Reaches well beyond the 4-pixel width of the picture, so the first two writes have to be
    // stopped by the picture's own bounds.
    const Rect all{0, 0, 100, 100};
    b.put_pixel(p, all, 4, 0, 0x123456);  // past the picture width
    b.put_pixel(p, all, -1, 1, 0x123456);
    b.put_pixel(p, Rect{0, 0, 2, 2}, 2, 0, 0x123456);
    // These are the places where unclipped writes would land: x 4 in row 0 has the address of
    // (0,1), and x -1 in row 1 that of (3,0). The third write was inside the picture but outside
    // its 2 by 2 clip.
    EXPECT_EQ(b.get_pixel(p, 0, 1), 0u);
    EXPECT_EQ(b.get_pixel(p, 3, 0), 0u);
    EXPECT_EQ(b.get_pixel(p, 2, 0), 0u);
    b.put_pixel(p, all, 1, 0, 0x123456);
    // At 3 bytes a pixel, pixel 1 starts at byte 3, so 0x123456 is stored as 56 34 12 in bytes 3
    // to 5.
    EXPECT_EQ(b.ram()[3], 0x56);  // B, G, R
    EXPECT_EQ(b.ram()[5], 0x12);
    // Beyond the RAM: dropped, no crash.
    b.put_pixel(Picture{0xFFFFFFF0u, 1024, 2}, all, 50, 50, 1);
}

TEST(SimulatedBoardColours, PackedColoursSurviveTheRegisterRoundTrip) {
    SimulatedBoard b(Model::M5198);
    for (int depth : {0, 1, 2}) {
        b.set_reg(reg::kCanvasDepth, static_cast<uint8_t>(depth));
        // Nothing set, then the red, green and blue fields of a 3-3-2 colour one at a time, then
        // all eight bits. A field lost or shifted on its way through the registers would show in
        // one of them.
        for (uint32_t v : {0x00u, 0xE0u, 0x1Cu, 0x03u, 0xFFu}) {
            b.set_foreground(v);
            EXPECT_EQ(b.foreground(), v) << depth;
        }
    }
    // Fields are stretched to the full 8 bits: five set bits of blue give 0xFF, not 0xF8. The
    // second argument is the depth code, 1 for 5-6-5 and 0 for 3-3-2.
    EXPECT_EQ(SimulatedBoard::To_Rgb888(0x001F, 1), 0x0000FFu);
    EXPECT_EQ(SimulatedBoard::To_Rgb888(0xFFFF, 1), 0xFFFFFFu);
    EXPECT_EQ(SimulatedBoard::To_Rgb888(0xE0, 0), 0xFF0000u);
}

TEST(SimulatedPanel, ComposesMainWindowThenPip2ThenPip1) {
    SimulatedBoard b(Model::M5192);
    const Picture canvas = b.canvas();
    const Rect all{0, 0, 10000, 10000};
    // Red lies where the small window will appear and green where it takes its picture from, so
    // the colour at (5,5) tells which of the two is on top.
    b.put_pixel(canvas, all, 5, 5, 0xF800);  // red at (5,5)
    b.put_pixel(canvas, all, 100, 100, 0x07E0);
    // PIP 1 shows (100,100)-(101,101) of the canvas at (5,5).
    b.set_reg(reg::kMainWindowControl, 0x04 | 0x80);  // PIP1 on, bank 0
    b.set_reg32(reg::kPipImageStart, canvas.start);
    b.set_reg16(reg::kPipImageWidth, 800);
    b.set_reg16(reg::kPipImageX, 100);
    b.set_reg16(reg::kPipImageY, 100);
    b.set_reg16(reg::kPipWindowWidth, 2);
    b.set_reg16(reg::kPipWindowHeight, 2);
    b.set_reg16(reg::kPipDisplayX, 5);
    b.set_reg16(reg::kPipDisplayY, 5);
    PanelImage img = Compose_Panel(b);
    // The sizes are asserted first because the pixel index below assumes rows of 800 and could run
    // past a smaller image.
    ASSERT_EQ(img.width, 800);
    ASSERT_EQ(img.height, 480);
    EXPECT_EQ(img.rgb[5 * 800 + 5], 0x00FF00u);
    // The same value without 0x80, which turns the small window off. The red pixel shows again, as
    // composing the panel did not change the RAM.
    b.set_reg(reg::kMainWindowControl, 0x04);
    img = Compose_Panel(b);
    EXPECT_EQ(img.rgb[5 * 800 + 5], 0xFF0000u);
}

TEST(SimulatedTrace, ConnectAndOneRefreshShowFourteenTransfersInOrder) {
    const std::string path = ::testing::TempDir() + "refresh.trace";
    // A file left by an earlier run must not add to the lines counted below.
    std::remove(path.c_str());
    Trace trace;
    ASSERT_TRUE(trace.open(path));
    auto usb = SimulatedUsb::With_Board({});
    BridgeLink link(*usb, &trace);
    link.Connect();
    ControllerSnapshot s;
    Get_ZQ5198_Settings(link, s);
    // Closed before the file is read, so no line is still waiting in a buffer.
    trace.close();
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Connect and claim give two lines, the identity two, and four register groups three each: 2 +
    // 2 + 12 = 16. A group loads a list of register numbers, sends 0x36 and reads back one byte
    // for each: 44, 3, 37 and 19.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "connect found=1");
    EXPECT_EQ(lines[1], "claim result=0");
    EXPECT_EQ(lines[2], "ctrl-out req=0x37 len=0 result=0");
    EXPECT_EQ(lines[3], "ctrl-in req=0x02 len=6 result=6 data=050109080103");
    EXPECT_EQ(lines[4],
              "ctrl-out req=0x01 len=44 result=44 data=" + hex_bytes(kRegisterList1.data(), 44));
    EXPECT_EQ(lines[5], "ctrl-out req=0x36 len=0 result=0");
    EXPECT_EQ(lines[6].substr(0, 40), "ctrl-in req=0x02 len=44 result=44 data=0");
    EXPECT_EQ(lines[7], "ctrl-out req=0x01 len=3 result=3 data=cccecf");
    EXPECT_EQ(lines[8], "ctrl-out req=0x36 len=0 result=0");
    EXPECT_EQ(lines[10].substr(0, 34), "ctrl-out req=0x01 len=37 result=37");
    EXPECT_EQ(lines[13].substr(0, 34), "ctrl-out req=0x01 len=19 result=19");
    EXPECT_EQ(lines[15].substr(0, 34), "ctrl-in req=0x02 len=19 result=19 ");
}

}  // namespace
}  // namespace zq::sim

namespace zq::sim {
namespace {

// A window far larger than the RAM is cleared as far as the RAM reaches and
// no further: every byte from the canvas start on, no fault, no hang.
TEST(BoardWindows, ClearOfAHugeWindowStopsAtTheEndOfTheRam) {
    SimulatedBoard board(Model::M5192);
    board.set_reg32(reg::kCanvasStart, 0);
    board.set_reg16(reg::kCanvasWidth, 800);
    // At 2 bytes a pixel this window would take about 8.6 billion bytes, more than 32 bits can
    // count.
    board.set_active_window(0, 0, 65535, 65535);
    board.set_background(0xFFFF);
    ASSERT_EQ(board.control_out(req::kClearDisplay, nullptr, 0), 0) << board.why();
    const auto& ram = board.ram();
    // Both bytes of the background are 0xFF, so the count must equal the size of the RAM.
    EXPECT_EQ(std::count(ram.begin(), ram.end(), 0xFF), std::ptrdiff_t(ram.size()));

    const Picture c{0, 800, 1};
    // Columns -5 to 4 lose the five to the left of the picture. The next check keeps 790 to 799 of
    // a window that runs on to 889.
    EXPECT_EQ(board.writable_part(c, {-5, -5, 10, 10}).w, 5);
    EXPECT_EQ(board.writable_part(c, {790, 0, 100, 1}).w, 10);
    // A row takes 800 x 2 = 1600 bytes. The division rounds down, and the 1 added keeps the row in
    // which the RAM ends.
    EXPECT_EQ(board.writable_part(c, {0, 0, 1, 65535}).h, int32_t(ram.size() / 1600 + 1));
    // A picture that starts where the RAM ends has nothing to write, which shows as width 0.
    EXPECT_EQ(board.writable_part(Picture{uint32_t(ram.size()), 800, 1}, {0, 0, 1, 1}).w, 0);
}

}  // namespace
}  // namespace zq::sim

namespace zq::sim {
namespace {

// A host may ask for nothing; the board answers 0 and touches no buffer
// (there may be none), and a negative length is refused.
TEST(BoardTransfers, EmptyAndNegativeTransfersMoveNothing) {
    // The board is called without the USB layer, so the null buffers reach it as they are.
    SimulatedBoard board(Model::M5198);
    ASSERT_EQ(board.control_out(req::kIdentity, nullptr, 0), 0) << board.why();
    EXPECT_EQ(board.control_in(req::kReadBack, nullptr, 0), 0);
    const uint8_t address[4] = {0, 0, 0, 0};
    ASSERT_EQ(board.control_out(req::kLoadBlock, address, 4), 4);
    // Opens a program sequence, so the empty bulk transfers below have a request they belong to.
    ASSERT_EQ(board.control_out(req::kFlashProgram, nullptr, 0), 0) << board.why();
    EXPECT_EQ(board.bulk_out(nullptr, 0), 0);
    EXPECT_LT(board.bulk_out(nullptr, -1), 0);
}

}  // namespace
}  // namespace zq::sim
