// Request 0x80 on the simulated board: the bank it selects, what a refresh
// reads back, and what the panel then shows.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "graphics/pip_block.h"
#include "link/bridge_link.h"
#include "link/requests.h"
#include "sim/panel.h"
#include "sim/usb_sim.h"
#include "state/snapshot.h"

namespace zq::sim {
namespace {

class SimulatedPip : public testing::Test {
protected:
    void SetUp() override {
        link.Connect();
        ASSERT_TRUE(link.bridge_connected);
    }

    void Send(bool on, int pip, const pip::PipSettings& s) {
        pip::Lay_Block(on, pip, s, link.transfer_buffer);
        link.Load_Block(pip::kBlockLength, timeout::kDefault);
        link.Send_Request(req::kPip, timeout::kDefault);
        ASSERT_EQ(link.last_send_result, 0) << board().why();
    }

    SimulatedBoard& board() { return *usb->board(); }

    std::unique_ptr<SimulatedUsb> usb = SimulatedUsb::With_Board({});
    BridgeLink link{*usb};
};

TEST_F(SimulatedPip, EachPipKeepsItsOwnRegistersBehindTheSelectBit) {
    const pip::PipSettings first{0x1000, 800, 320, 240, 4, 2, 100, 50};
    const pip::PipSettings second{0x2000, 640, 64, 32, 8, 6, 12, 10};
    Send(true, 1, first);
    Send(true, 2, second);

    ControllerSnapshot s;
    Get_ZQ5198_Settings(link, s);
    EXPECT_EQ(s.pip1_enabled, 1);
    EXPECT_EQ(s.pip2_enabled, 1);
    EXPECT_EQ(s.selected_pip, 1);  // the last block named PIP 2
    EXPECT_EQ(s.pip_display_x, 12);
    EXPECT_EQ(s.pip_display_y, 10);
    EXPECT_EQ(s.pip_image_x, 8);
    EXPECT_EQ(s.pip_image_y, 6);
    EXPECT_EQ(s.pip_window_width, 64);
    EXPECT_EQ(s.pip_window_height, 32);
    EXPECT_EQ(board().pip_reg(0, reg::kPipDisplayX), 100);  // PIP 1 untouched
    EXPECT_EQ(board().pip_reg(0, reg::kPipImageWidth + 1), 800 >> 8);

    // Switching PIP 1 off selects it again and leaves PIP 2 on; the other
    // bits of the control register stay.
    Send(false, 1, first);
    Get_ZQ5198_Settings(link, s);
    EXPECT_EQ(s.pip1_enabled, 0);
    EXPECT_EQ(s.pip2_enabled, 1);
    EXPECT_EQ(s.selected_pip, 0);
    EXPECT_EQ(s.pip_display_x, 100);
    EXPECT_EQ(s.pip_window_height, 240);
    EXPECT_EQ(board().reg(reg::kMainWindowControl) & 0x0C, 0x04);  // 16 bpp main window
}

TEST_F(SimulatedPip, TheBlockMustBeTwentyBytes) {
    link.Load_Block(19, timeout::kDefault);
    link.Send_Request(req::kPip, timeout::kDefault);
    EXPECT_EQ(link.last_send_result, -32);
    EXPECT_NE(board().why().find("19"), std::string::npos);
    EXPECT_EQ(board().reg(reg::kMainWindowControl) & 0xC0, 0);
}

// A picture whose every pixel tells where it came from: 16-bit value
// (y << 8) | x, at its own place in display RAM.
constexpr Picture kImage{0x100000, 64, 1};
uint32_t Source(int x, int y) {
    return SimulatedBoard::To_Rgb888(uint32_t(y << 8 | x), 1);
}

TEST_F(SimulatedPip, ThePanelShowsThePipsOverTheMainWindowPip1OnTop) {
    const Rect all{0, 0, 64, 32};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) board().put_pixel(kImage, all, x, y, uint32_t(y << 8 | x));
    const uint32_t main_colour = 0x001F;  // the main window's first rows in blue
    const Rect panel_area{0, 0, 1024, 768};
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 1024; ++x)
            board().put_pixel(board().canvas(), panel_area, x, y, main_colour);
    const uint32_t blue = SimulatedBoard::To_Rgb888(main_colour, 1);

    // PIP 1: 16 x 8 from (8, 4) of the picture, at (100, 50) on the display;
    // PIP 2: 16 x 8 from (0, 0), at (110, 54), partly under PIP 1.
    Send(true, 1, {kImage.start, 64, 16, 8, 8, 4, 100, 50});
    Send(true, 2, {kImage.start, 64, 16, 8, 0, 0, 110, 54});
    PanelImage panel = Compose_Panel(board());
    auto at = [&](int x, int y) { return panel.rgb[size_t(y) * size_t(panel.width) + size_t(x)]; };

    EXPECT_EQ(at(100, 50), Source(8, 4));    // PIP 1's first pixel
    EXPECT_EQ(at(115, 57), Source(23, 11));  // and its last
    EXPECT_EQ(at(112, 55), Source(20, 9));   // PIP 1 over PIP 2
    EXPECT_EQ(at(120, 60), Source(10, 6));   // PIP 2 where PIP 1 is not
    EXPECT_EQ(at(99, 50), blue);             // the main window around them
    EXPECT_EQ(at(100, 49), blue);
    EXPECT_EQ(at(126, 61), blue);
    EXPECT_EQ(at(110, 62), blue);

    // A PIP window at the right edge is cut there, not wrapped to the next row.
    Send(true, 1, {kImage.start, 64, 16, 8, 0, 0, 1020, 0});
    panel = Compose_Panel(board());
    EXPECT_EQ(at(1023, 0), Source(3, 0));
    EXPECT_EQ(at(0, 1), blue);

    // Switched off, PIP 1 leaves only PIP 2 and the main window.
    Send(false, 1, {kImage.start, 64, 16, 8, 0, 0, 1020, 0});
    panel = Compose_Panel(board());
    EXPECT_EQ(at(1023, 0), blue);
    EXPECT_EQ(at(112, 55), Source(2, 1));
}

// Where the PIP window reaches past its picture's width or past the end of
// display RAM, the panel shows black there, never pixels of another row or
// memory outside the RAM.
TEST_F(SimulatedPip, PartsOfThePipWindowOutsideThePictureShowBlack) {
    const uint32_t ram_end = uint32_t(board().ram().size());
    const Rect all{0, 0, 64, 32};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) board().put_pixel(kImage, all, x, y, uint32_t(y << 8 | x));
    // The last row of RAM holds a 4-pixel picture of white.
    const Picture tail{ram_end - 8, 4, 1};
    for (int x = 0; x < 4; ++x) board().put_pixel(tail, {0, 0, 4, 1}, x, 0, 0xFFFF);
    // Blue under the PIP window, so black can only come from the PIP.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) board().put_pixel(board().canvas(), {0, 0, 8, 2}, x, y, 0x001F);

    struct Row {
        const char* name;
        pip::PipSettings s;
        int probe_x, probe_y;  // on the panel
        uint32_t rgb;
    };
    const Row rows[] = {
        {"inside the width", {kImage.start, 64, 8, 2, 60, 0, 0, 0}, 3, 0, Source(63, 0)},
        {"past the width", {kImage.start, 64, 8, 2, 60, 0, 0, 0}, 4, 0, 0},
        {"past the width, next row", {kImage.start, 64, 8, 2, 60, 0, 0, 0}, 4, 1, 0},
        {"last pixels of RAM", {tail.start, 4, 8, 2, 0, 0, 0, 0}, 3, 0, 0xFFFFFF},
        {"past the end of RAM", {tail.start, 4, 8, 2, 0, 0, 0, 0}, 0, 1, 0},
        {"start beyond RAM", {ram_end + 64, 4, 8, 2, 0, 0, 0, 0}, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Send(true, 1, r.s);
        const PanelImage panel = Compose_Panel(board());
        EXPECT_EQ(panel.rgb[size_t(r.probe_y) * size_t(panel.width) + size_t(r.probe_x)], r.rgb);
    }
}

// What a change of the registers costs the panel: only the places a PIP left
// and took, unless something under every pixel changed.
TEST(PanelChangedAreas, OnlyThePlacesAPipLeftAndTookUnlessMoreChanged) {
    PanelLayout before;
    before.width = 1024;
    before.height = 768;
    before.pip[0] = {true, 0x1000, 1024, 0, 0, 100, 50, 320, 240};
    before.pip[1] = {false, 0x2000, 1024, 0, 0, 600, 400, 64, 32};
    struct Case {
        const char* name;
        std::function<void(PanelLayout&)> change;
        std::vector<Rect> areas;
    };
    const Rect whole{0, 0, 1024, 768};
    const Case cases[] = {
        {"nothing", [](PanelLayout&) {}, {}},
        {"moved by a pixel: one merged area",
         [](PanelLayout& l) { l.pip[0].display_x = 101; },
         {{100, 50, 321, 240}}},
        {"moved far: the two places",
         [](PanelLayout& l) { l.pip[0].display_y = 500; },
         {{100, 50, 320, 240}, {100, 500, 320, 240}}},
        {"other part of the picture: the same place",
         [](PanelLayout& l) { l.pip[0].image_x = 8; },
         {{100, 50, 320, 240}}},
        {"switched off: the place it left",
         [](PanelLayout& l) { l.pip[0].on = false; },
         {{100, 50, 320, 240}}},
        {"an off PIP's registers: nothing", [](PanelLayout& l) { l.pip[1].display_x = 0; }, {}},
        {"switched on past the panel's corner: the part on the panel",
         [](PanelLayout& l) { l.pip[1] = {true, 0, 64, 0, 0, 1000, 760, 64, 32}; },
         {{1000, 760, 24, 8}}},
        {"main window moved: all", [](PanelLayout& l) { l.main_x = 8; }, {whole}},
        {"main window depth: all", [](PanelLayout& l) { l.depth = 2; }, {whole}},
        {"display RAM written: all", [](PanelLayout& l) { ++l.ram_generation; }, {whole}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelLayout after = before;
        c.change(after);
        const std::vector<Rect> areas = Changed_Areas(before, after);
        ASSERT_EQ(areas.size(), c.areas.size());
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i].x, c.areas[i].x);
            EXPECT_EQ(areas[i].y, c.areas[i].y);
            EXPECT_EQ(areas[i].w, c.areas[i].w);
            EXPECT_EQ(areas[i].h, c.areas[i].h);
        }
    }
}

// Composing only the changed areas after each move must give, pixel for
// pixel, what composing the whole panel gives: the two PIPs dragged over each
// other, past the panel's edges, switched off and on, over a busy picture.
TEST_F(SimulatedPip, ComposingTheChangedAreasEqualsComposingAll) {
    const Rect all{0, 0, 1024, 768};
    for (int y = 0; y < 768; y += 3)
        for (int x = 0; x < 1024; x += 5)
            board().put_pixel(board().canvas(), all, x, y, uint32_t(x * 31 + y));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            board().put_pixel(kImage, {0, 0, 64, 32}, x, y, uint32_t(y << 8 | x));
    PanelImage kept = Compose_Panel(board());
    PanelLayout layout = Panel_Layout(board());
    std::mt19937 random(7);
    auto pick = [&random](int n) {
        return uint32_t(std::uniform_int_distribution<int>(0, n)(random));
    };
    for (int step = 0; step < 200; ++step) {
        const int pip = step % 3 == 0 ? 2 : 1;
        const bool on = pick(9) != 0;
        Send(on, pip,
             {kImage.start, 64, 1 + pick(80), 1 + pick(60), pick(63), pick(31), pick(1100),
              pick(800)});
        const PanelLayout now = Panel_Layout(board());
        for (const Rect& area : Changed_Areas(layout, now))
            Compose_Panel_Area(board(), now, kept, area);
        layout = now;
        ASSERT_EQ(kept.rgb, Compose_Panel(board()).rgb) << "step " << step;
    }
}

}  // namespace
}  // namespace zq::sim
