/*
 * Runs the picture-in-picture calculations on plain values, with no window and no board. Most
 * tests walk a table of rows and compare exact results, so a changed byte order, rounding rule or
 * wording shows up at once. The functions meet in one chain: field texts are repaired and judged
 * by Validate, the resulting settings are laid into a block by Lay_Block, and Listing turns that
 * block and the same settings into a line of text. Display_Position supplies the display place for
 * a mouse position on the panel.
 */
#include "graphics/pip_block.h"

#include <gtest/gtest.h>

#include "link/trace.h"

namespace zq::pip {
namespace {

TEST(PipBlock, LaysTheBlockAndItsListingLine) {
    struct Row {
        const char* name;
        bool on;
        int pip;
        PipSettings s;
        const char* block;
        const char* listing;
    };
    // The settings are written as start address, image width, window width and height, image X and
    // Y, display X and Y. The block orders them differently: on, pip, address, image X and Y,
    // image width, display X and Y, window size. In the last row 70000 is 0x11170, so the block
    // holds 1170 while the listing prints 70000.
    const Row rows[] = {
        {"PIP1 on, the usual example",
         true,
         1,
         {0, 800, 320, 240, 0, 0, 100, 50},
         "0101"
         "00000000"
         "0000"
         "0000"
         "0320"
         "0064"
         "0032"
         "0140"
         "00f0",
         "PIP(1,1,0,0,0,800,100,50,320,240);"},
        {"PIP2 off",
         false,
         2,
         {0x580000, 1024, 4, 2, 8, 6, 12, 10},
         "0002"
         "00580000"
         "0008"
         "0006"
         "0400"
         "000c"
         "000a"
         "0004"
         "0002",
         "PIP(0,2,5767168,8,6,1024,12,10,4,2);"},
        // The block carries the low 16 bits; the listing the values in full.
        {"values past 16 bits",
         true,
         2,
         {0xFFFFFFFF, 70000, 65536, 65537, 4294967292u, 1, 2, 3},
         "0102"
         "ffffffff"
         "fffc"
         "0001"
         "1170"
         "0002"
         "0003"
         "0000"
         "0001",
         "PIP(1,2,4294967295,4294967292,1,70000,2,3,65536,65537);"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        uint8_t block[64] = {};
        block[kBlockLength] = 0xAA;  // nothing beyond the block is written
        Lay_Block(r.on, r.pip, r.s, block);
        EXPECT_EQ(hex_bytes(block, kBlockLength), r.block);
        EXPECT_EQ(block[kBlockLength], 0xAA);
        // The on flag and the PIP number reach the listing through the block alone, because
        // PipSettings holds neither.
        EXPECT_EQ(Listing(block, r.s), r.listing);
    }
}

TEST(PipBlock, ValidateRepairsFieldsAndRefusesAnEmptyWindow) {
    struct Row {
        FieldTexts in;
        FieldTexts out;
        bool valid;
    };
    // The texts are window width and height, image X and Y, then display X and Y. A width of 3
    // rounds down to 0 and is refused like an empty one, while "00" is refused but keeps its
    // spelling.
    const Row rows[] = {
        {{"320", "240", "0", "0", "100", "50"}, {"320", "240", "0", "0", "100", "50"}, true},
        // Width, image X and display X round down to a multiple of 4; the
        // others keep odd values.
        {{"13", "13", "7", "7", "31", "31"}, {"12", "13", "4", "7", "28", "31"}, true},
        {{"", "10", " ", "", "", ""}, {"0", "10", "0", "0", "0", "0"}, false},
        {{"8", "", "0", "0", "0", "0"}, {"8", "0", "0", "0", "0", "0"}, false},
        {{"3", "10", "0", "0", "0", "0"}, {"0", "10", "0", "0", "0", "0"}, false},
        {{"00", "10", "0", "0", "0", "0"}, {"00", "10", "0", "0", "0", "0"}, false},
        // Text that is no number passes here; the conversion stops it later.
        {{"1x2", "10", "0", "0", "0", "0"}, {"1x2", "10", "0", "0", "0", "0"}, true},
    };
    for (const Row& r : rows) {
        FieldTexts texts = r.in;
        EXPECT_EQ(Validate(texts), r.valid) << r.in[0] << " x " << r.in[1];
        EXPECT_EQ(texts, r.out);
    }
}

TEST(PipBlock, LayersByModel) {
    EXPECT_EQ(Layer_Of("5194", 0x180000), 0);
    EXPECT_EQ(Layer_Of("5194", 0x580000), 2);
    EXPECT_EQ(Layer_Of("5192", 0x1C0000), 1);
    EXPECT_EQ(Layer_Of("5192", 0x380000), std::nullopt);  // a 5194 address
    EXPECT_EQ(Layer_Of("5194", 0), std::nullopt);
    EXPECT_EQ(Layer_Of("5198", 0x180000), std::nullopt);
}

TEST(PipBlock, MousePositionMapsToTheDisplay) {
    struct Row {
        int x, y, panel_w, panel_h, shown_w, shown_h;
        uint32_t display_x, display_y;
    };
    // In the 1030 by 770 row the y value is the telling one: 770 / 192 cut to 4 gives 400, while
    // multiplying first would give 77000 / 192 = 401. In the row that leaves the panel, -20
    // becomes 0 and 500 becomes 764, which is 191 * 4.
    const Row rows[] = {
        {50, 30, 1024, 600, 256, 150, 200, 120},
        {0, 0, 1024, 768, 256, 192, 0, 0},
        {255, 191, 1024, 768, 256, 192, 1020, 764},
        {10, 10, 800, 480, 200, 120, 40, 40},
        // 1030 / 257 is 4: the quotient is whole before the multiplication.
        {100, 100, 1030, 770, 257, 192, 400, 400},
        // A move that started inside may report places beyond the panel.
        {-20, 500, 1024, 768, 256, 192, 0, 764},
        // Nothing shown: nothing to scale by.
        {5, 5, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        const Point p = Display_Position(r.x, r.y, r.panel_w, r.panel_h, r.shown_w, r.shown_h);
        EXPECT_EQ(p.x, r.display_x) << r.x << "," << r.y;
        EXPECT_EQ(p.y, r.display_y) << r.x << "," << r.y;
    }
}

TEST(PipBlock, InstructionTexts) {
    EXPECT_EQ(On_Instruction(1),
              "Click mouse's left button on the blue area for moving PIP1 Window.\n"
              "Click the button again to fix the PIP1 window's position on display \nwindow.");
    EXPECT_EQ(On_Instruction(2),
              "Click mouse's left button on the blue area for moving PIP2 Window.\n"
              "Click the button again to fix the PIP2 window's positionon on display \nwindow.");
    EXPECT_EQ(Off_Instruction(1),
              "Please set PIP1 Window's parameters,\nand turn on PIP1 window function.");
    EXPECT_EQ(Off_Instruction(2),
              "Please set PIP2 Window's parameters,\nand turn on PIP2 window function.");
}

}  // namespace
}  // namespace zq::pip
