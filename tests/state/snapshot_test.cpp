/*
 * Checks how register bytes read from the controller become the fields and texts of a
 * ControllerSnapshot. The first tests hand byte arrays to one decoder at a time, with no link or
 * board behind them. The later ones connect a BridgeLink to a simulated board and run the whole
 * refresh through Get_ZQ5198_Settings, also with read-backs made to fail. The snapshot and the
 * link's transfer buffer both live on between refreshes, so these tests watch what a refresh
 * leaves alone as well as what it fills in.
 */
#include "state/snapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

#include "link/bridge_link.h"
#include "link/requests.h"
#include "sim/usb_sim.h"
#include "state/status_text.h"

namespace zq {
namespace {

TEST(SnapshotDecode, IdentityGivesModelAndFirmwareTexts) {
    ControllerSnapshot s;
    // One byte for each model digit, then the major and minor version: 5 1 9 8 gives "5198", and 1
    // 3 gives "v1.3".
    const std::array<uint8_t, 6> b = {5, 1, 9, 8, 1, 3};
    Decode_Identity(b, s);
    EXPECT_EQ(s.model_text, "5198");
    EXPECT_EQ(s.firmware_version_text, "v1.3");
    // This reply goes into the same snapshot, so the texts have to be replaced, not appended to. A
    // major byte of 10 comes out as two decimal digits.
    const std::array<uint8_t, 6> b2 = {5, 1, 9, 2, 10, 0};
    Decode_Identity(b2, s);
    EXPECT_EQ(s.model_text, "5192");
    EXPECT_EQ(s.firmware_version_text, "v10.0");
}

// Builds a display reply that is zero but for the depth code in byte 0 and the six colour bytes
// from 38 on: three for the foreground, highest channel first, then three for the background.
std::array<uint8_t, 44> List1Reply(uint8_t depth, std::array<uint8_t, 6> colours) {
    std::array<uint8_t, 44> r{};
    r[0] = depth;
    for (int i = 0; i < 6; ++i) r[38 + i] = colours[i];
    return r;
}

TEST(SnapshotDecode, ColoursArePackedByTheCanvasDepth) {
    struct Case {
        uint8_t depth;
        int32_t foreground, background;
    };
    // FF 80 40 is cut to 3-3-2 bits at depth 0: E0 | 10 | 01 = F1. At depth 1 it is cut to 5-6-5
    // bits: F800 | 0400 | 0008 = FC08. Depth 2 keeps all 24 bits.
    const Case cases[] = {
        {0, 0xF1, 0x1C},
        {1, 0xFC08, 0x07E0},
        {2, 0xFF8040, 0x00FF00},
        {3, 0x1234, 0x5678},  // no packing: both keep their values
    };
    for (const auto& c : cases) {
        // The cast makes the trace show a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(c.depth));
        ControllerSnapshot s;
        // Known values go into a fresh snapshot for each row, so the depth 3 row can tell a field
        // left alone from one that was written.
        s.foreground_colour = 0x1234;
        s.background_colour = 0x5678;
        Decode_Display(List1Reply(c.depth, {0xFF, 0x80, 0x40, 0x00, 0xFF, 0x00}), s);
        EXPECT_EQ(s.canvas_depth_code, c.depth);
        EXPECT_EQ(s.foreground_colour, c.foreground);
        EXPECT_EQ(s.background_colour, c.background);
    }
    EXPECT_EQ(Depth_Text(3), "24bpp");
}

// Fields of several bytes come high byte first: bytes 6 to 9, 00 1C 00 00, give 0x1C0000. Bytes 0
// and 1 also carry set bits outside their fields, so a decoder without its mask would give 0xFE
// instead of 2.
TEST(SnapshotDecode, DisplayFieldsComeFromTheirRegisterBytes) {
    std::array<uint8_t, 44> r{};
    r[0] = 0xFE;         // only bits 1..0
    r[1] = 0x0C | 0xF0;  // main window depth bits 3..2
    r[2] = 0x63;         // width 0x63 x 8 + 0 + 8 = 800
    r[3] = 0x00;
    r[4] = 0x01;  // height 0x01DF + 1 = 480
    r[5] = 0xDF;
    r[6] = 0x00;
    r[7] = 0x1C;
    r[8] = 0x00;
    r[9] = 0x00;  // canvas start
    r[10] = 0x80;
    r[11] = 0x00;
    r[12] = 0x00;
    r[13] = 0x01;  // main image start, top bit set
    r[14] = 0x03;
    r[15] = 0x20;  // canvas width 800
    r[22] = 0x03;
    r[23] = 0x20;  // active width 800
    r[24] = 0x01;
    r[25] = 0xE0;  // active height 480
    r[36] = 0xFF;
    r[37] = 0xFF;  // text cursor y
    ControllerSnapshot s;
    Decode_Display(r, s);
    EXPECT_EQ(s.canvas_depth_code, 2);
    EXPECT_EQ(s.main_window_depth_code, 3);
    EXPECT_EQ(s.panel_width, 800);
    EXPECT_EQ(s.panel_height, 480);
    EXPECT_EQ(s.canvas_start_address, 0x1C0000);
    // Read as a signed 32-bit number, 0x80000001 would be negative; the text has to show the same
    // bits as unsigned.
    EXPECT_EQ(Unsigned_Text(s.main_image_start_address), "2147483649");
    EXPECT_EQ(s.canvas_image_width, 800);
    EXPECT_EQ(Size_Text(s.active_window_width, s.active_window_height), "800 x 480");
    EXPECT_EQ(Pair_Text(s.active_window_x, s.active_window_y), "( 0 , 0 )");
    EXPECT_EQ(s.text_cursor_y, 65535);
}

TEST(SnapshotDecode, FontAndBteFieldsTakeTheirBits) {
    ControllerSnapshot s;
    // 0xE0 holds 7 in its top three bits. 0xFB is 11111 0 11 in binary: 31 in the top five bits
    // and 3 in the low two.
    Decode_Font(std::array<uint8_t, 3>{0x3E, 0xE0, 0xFB}, s);
    EXPECT_EQ(s.character_height_code, 3);
    EXPECT_EQ(s.cgrom_charset_code, 2);
    EXPECT_EQ(s.gt_rom_code, 7);
    EXPECT_EQ(s.gt_charset_code, 31);
    EXPECT_EQ(s.gt_width_code, 3);
    EXPECT_EQ(Gt_Charset_Text(31), "_");
    // Code 8 has no name although 30 has one, so a single upper bound on the code is not enough to
    // find the nameless ones.
    EXPECT_EQ(Gt_Charset_Text(8), "_");
    EXPECT_EQ(Gt_Charset_Text(30), "ISO-8859-16");
    EXPECT_EQ(Gt_Rom_Text(7), "_");

    std::array<uint8_t, 37> t{};
    // Three depths share this byte: 2 in bits 6..5, 5 in bits 4..2 and 1 in bits 1..0, which makes
    // 0x55.
    t[18] = (2 << 5) | (5 << 2) | 1;
    // The ROP code is the high nibble, 12; the low 7 must not leak into it.
    t[31] = 0xC7;
    // The alpha level keeps six bits, so 0xFF gives 63.
    t[36] = 0xFF;
    Decode_Bte(t, s);
    EXPECT_EQ(s.s0_depth_code, 2);
    EXPECT_EQ(s.s1_depth_code, 5);
    EXPECT_EQ(Depth_Text(s.s1_depth_code), "24bpp");
    EXPECT_EQ(s.dest_depth_code, 1);
    EXPECT_EQ(s.rop_code, 12);
    EXPECT_EQ(Rop_Text(s.rop_code), "S0");
    EXPECT_EQ(s.alpha_level, 63);
}

TEST(SnapshotDecode, PipImageFieldsAreTheCanvasFields) {
    ControllerSnapshot s;
    // Decode_Pip takes the PIP image start and width from these two fields and not from its own
    // reply, so the canvas fields must be in place before it is called.
    s.canvas_start_address = 0x180000;
    s.canvas_image_width = 1024;
    std::array<uint8_t, 19> p{};
    p[0] = 0xD0;                                // PIP1 on, PIP2 on, PIP 2 selected
    for (int i = 5; i <= 10; ++i) p[i] = 0x77;  // the PIP image registers: not used
    p[15] = 0x01;
    p[16] = 0x00;
    Decode_Pip(p, s);
    EXPECT_EQ(s.pip1_enabled, 1);
    EXPECT_EQ(s.pip2_enabled, 1);
    EXPECT_EQ(s.selected_pip, 1);
    EXPECT_EQ(s.pip_image_start_address, 0x180000);
    EXPECT_EQ(s.pip_image_width, 1024);
    EXPECT_EQ(s.pip_window_width, 256);
}

// --- against the simulated board --------------------------------------------

struct ModelCase {
    sim::Model model;
    // The expected model text, and also the tail of the test's name.
    const char* digits;
    int width, height;
    // Expected after connecting for both the canvas start and the main image start.
    int32_t start;
};

class SnapshotRoundTrip : public ::testing::TestWithParam<ModelCase> {};

TEST_P(SnapshotRoundTrip, ResetStateThenWhatWasSentReadsBack) {
    const ModelCase& m = GetParam();
    sim::Options o;
    o.model = m.model;
    auto usb = sim::SimulatedUsb::With_Board(o);
    BridgeLink link(*usb);
    link.Connect();
    ControllerSnapshot s;
    Get_ZQ5198_Settings(link, s);
    EXPECT_TRUE(s.last_refresh_complete);
    EXPECT_EQ(s.model_text, m.digits);
    EXPECT_EQ(s.firmware_version_text, "v1.3");
    EXPECT_EQ(s.panel_width, m.width);
    EXPECT_EQ(s.panel_height, m.height);
    EXPECT_EQ(s.canvas_start_address, m.start);
    EXPECT_EQ(s.main_image_start_address, m.start);
    EXPECT_EQ(s.canvas_image_width, m.width);
    EXPECT_EQ(s.canvas_depth_code, 1);
    EXPECT_EQ(s.main_window_depth_code, 1);
    EXPECT_EQ(s.active_window_width, m.width);
    EXPECT_EQ(s.active_window_height, m.height);
    EXPECT_EQ(s.foreground_colour, 0xFFFF);
    EXPECT_EQ(s.background_colour, 0);
    EXPECT_EQ(s.s0_depth_code, 1);
    EXPECT_EQ(s.s1_depth_code, 1);
    EXPECT_EQ(s.dest_depth_code, 1);
    EXPECT_EQ(s.pip1_enabled, 0);

    // Main window position (0x45) and start addresses (0x46).
    const uint8_t position[4] = {0x01, 0x02, 0x00, 0x30};
    // A setting is sent in three steps whose order matters: its bytes go into the transfer buffer,
    // Load_Block takes the count of them, and Send_Request names the request that uses them.
    std::memcpy(link.transfer_buffer, position, 4);
    link.Load_Block(4, timeout::kShort);
    link.Send_Request(req::kMainWindowPosition, timeout::kShort);
    EXPECT_EQ(link.last_send_result, 0);
    // Two addresses, high byte first: the canvas start 0x001C0000, then the main image start
    // 0x002C0004.
    const uint8_t layer[8] = {0x00, 0x1C, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x04};
    std::memcpy(link.transfer_buffer, layer, 8);
    link.Load_Block(8, timeout::kShort);
    link.Send_Request(req::kLayerSelect, timeout::kShort);
    EXPECT_EQ(link.last_send_result, 0);
    Get_ZQ5198_Settings(link, s);
    EXPECT_EQ(s.main_window_x, 0x0102);
    EXPECT_EQ(s.main_window_y, 0x0030);
    EXPECT_EQ(s.canvas_start_address, 0x1C0000);
    EXPECT_EQ(s.main_image_start_address, 0x2C0004);
    // No PIP address was sent; this value follows the canvas start set just above.
    EXPECT_EQ(s.pip_image_start_address, 0x1C0000);
}

// Tests are named M plus the digits, as in M5198, so the digits must differ from row to row.
INSTANTIATE_TEST_SUITE_P(
    Models, SnapshotRoundTrip,
    ::testing::Values(ModelCase{sim::Model::M5199, "5199", 1024, 768, 0},
                      ModelCase{sim::Model::M5198, "5198", 1024, 768, 0},
                      ModelCase{sim::Model::M5194, "5194", 1024, 600, 0x180000},
                      ModelCase{sim::Model::M5192, "5192", 800, 480, 0x0C0000}),
    [](const auto& row) { return std::string("M") + row.param.digits; });

TEST(SnapshotRefresh, FailedReadBackKeepsFieldsAndMarksTheRefreshIncomplete) {
    auto usb = sim::SimulatedUsb::With_Board({});
    BridgeLink link(*usb);
    link.Connect();
    ControllerSnapshot s;
    Get_ZQ5198_Settings(link, s);
    ASSERT_TRUE(s.last_refresh_complete);
    const ControllerSnapshot before = s;
    uint8_t buffer_before[64];
    std::memcpy(buffer_before, link.transfer_buffer, 64);

    // Move the main window on the board, then fail every read-back: the
    // stale PIP reply in the buffer must not be decoded as the display list.
    const uint8_t position[4] = {0x00, 0x40, 0x00, 0x20};
    std::memcpy(link.transfer_buffer, position, 4);
    link.Load_Block(4, timeout::kShort);
    link.Send_Request(req::kMainWindowPosition, timeout::kShort);
    // Taken after the move, whose own bytes went through this buffer, so that the comparison below
    // shows only what the failing refresh does to it.
    std::memcpy(buffer_before, link.transfer_buffer, 64);
    usb->fault_readback = true;
    Get_ZQ5198_Settings(link, s);
    EXPECT_FALSE(s.last_refresh_complete);
    EXPECT_EQ(s.model_text, before.model_text);
    EXPECT_EQ(s.panel_width, before.panel_width);
    EXPECT_EQ(s.main_window_x, before.main_window_x);
    EXPECT_EQ(s.canvas_depth_code, before.canvas_depth_code);
    EXPECT_EQ(s.foreground_colour, before.foreground_colour);
    // The old bytes are still in the buffer after a failed read, so the outcome of the read, not
    // the buffer's content, has to decide whether a reply is decoded.
    EXPECT_EQ(std::memcmp(buffer_before, link.transfer_buffer, 64), 0);

    // Once reads work again, a single refresh picks up the position that the board took before the
    // failure.
    usb->fault_readback = false;
    Get_ZQ5198_Settings(link, s);
    EXPECT_TRUE(s.last_refresh_complete);
    EXPECT_EQ(s.main_window_x, 0x40);
    EXPECT_EQ(s.main_window_y, 0x20);
}

TEST(SnapshotRefresh, ValuesNeverReadShowAsUnderscoreUntilTheirReplyComesWhole) {
    auto usb = sim::SimulatedUsb::With_Board({});
    BridgeLink link(*usb);
    link.Connect();
    ControllerSnapshot s;
    // Holds the snapshot by reference, so each call lists the texts as they stand at that moment.
    auto shown = [&s] {
        std::map<std::string, std::string> m;
        for (const StatusValue& v : Status_Values(s)) m[v.label] = v.text;
        return m;
    };
    // Before any refresh, and after one whose read-backs all failed, no
    // value of the controller is known.
    for (bool refreshed : {false, true}) {
        SCOPED_TRACE(refreshed ? "failed refresh" : "no refresh");
        usb->fault_readback = true;
        if (refreshed) Get_ZQ5198_Settings(link, s);
        EXPECT_TRUE(s.Nothing_Read());
        EXPECT_EQ(Shown_Model_Text(s), "_");
        for (const auto& [label, text] : shown()) EXPECT_EQ(text, "_") << label;
    }

    usb->fault_readback = false;
    Get_ZQ5198_Settings(link, s);
    EXPECT_FALSE(s.Nothing_Read());
    EXPECT_EQ(Shown_Model_Text(s), "5198");
    // A label missing from the list would get an empty text from operator[] and fail the
    // comparison.
    EXPECT_EQ(shown()["Label66"], "5198");
    EXPECT_EQ(shown()["Label2"], "1024 x 768");
    EXPECT_EQ(shown()["Label26"], "16");

    // Once read, a later failure keeps the last values rather than "_".
    usb->fault_readback = true;
    Get_ZQ5198_Settings(link, s);
    EXPECT_EQ(Shown_Model_Text(s), "5198");
    EXPECT_EQ(shown()["Label2"], "1024 x 768");
}

}  // namespace
}  // namespace zq
