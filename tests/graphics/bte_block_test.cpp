/*
 * Checks how a ControllerSnapshot turns into a 47-byte block transfer command and into a listed
 * routine call, and the tables that go with the operations. Distinct_Fields supplies the same
 * snapshot to the layout and listing cases, so a byte pattern in the block and a decimal number in
 * the listing trace back to one field. The rest covers the units shown for an operation code, the
 * ROP item texts, the depth texts and the layer found for a start address.
 */
#include "graphics/bte_block.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "link/trace.h"
#include "state/snapshot.h"
#include "state/status_text.h"

namespace zq::bte {
namespace {

// Every field different, so a swapped or misplaced field shows.
ControllerSnapshot Distinct_Fields() {
    ControllerSnapshot s;
    s.bte_operation_code = 1;
    s.s0_start_address = 0x01020304;
    s.s0_image_width = 0x0506;
    s.s0_x = 0x0708;
    s.s0_y = 0x090A;
    s.s1_start_address = 0x11121314;
    s.s1_image_width = 0x1516;
    s.s1_x = 0x1718;
    s.s1_y = 0x191A;
    s.dest_start_address = 0x21222324;
    s.dest_image_width = 0x2526;
    s.dest_x = 0x2728;
    s.dest_y = 0x292A;
    s.rop_code = 12;
    s.bte_width = 0x3132;
    s.bte_height = 0x3334;
    s.alpha_level = 17;
    s.background_colour = 0x414243;
    s.foreground_colour = 0x444546;
    return s;
}

TEST(BteBlock, LaysEveryFieldAtItsOffsetBigEndian) {
    // Filled with 0xEE first, so bytes that Lay_Block leaves alone show as ee in the expected
    // text: offsets 7, 18 and 29. Background goes before foreground at the end of the block.
    std::array<uint8_t, 64> out;
    out.fill(0xEE);
    Lay_Block(Distinct_Fields(), out.data());
    EXPECT_EQ(hex_bytes(out.data(), kBlockLength),
              "01"
              "01020304"
              "0506"
              "ee"
              "0708"
              "090a"
              "11121314"
              "1516"
              "ee"
              "1718"
              "191a"
              "21222324"
              "2526"
              "ee"
              "2728"
              "292a"
              "0c"
              "3132"
              "3334"
              "11"
              "00"
              "414243"
              "444546");
    EXPECT_EQ(out[kBlockLength], 0xEE);  // nothing past the block
}

// Numbers are cut to the size of their field: 0x105 becomes 05 in one byte, 70000 becomes 1170 in
// two, -2 becomes fffe, and 0x1FFFFFF becomes ffffff in three. A small colour is filled with zeros
// in front, so 0xE0 goes out as 0000e0.
TEST(BteBlock, ValuesWiderThanTheirFieldsKeepTheirLowBits) {
    ControllerSnapshot s = Distinct_Fields();
    s.bte_operation_code = 0x105;
    s.s0_start_address = -1;
    s.s0_x = 70000;   // 0x11170
    s.rop_code = -1;  // no item selected
    s.bte_width = -2;
    s.alpha_level = 0x1FF;
    s.foreground_colour = 0x1FFFFFF;
    s.background_colour = 0xE0;
    std::array<uint8_t, 64> out{};
    Lay_Block(s, out.data());
    EXPECT_EQ(out[0], 0x05);
    EXPECT_EQ(hex_bytes(out.data() + 1, 4), "ffffffff");
    EXPECT_EQ(hex_bytes(out.data() + 8, 2), "1170");
    EXPECT_EQ(out[34], 0xFF);
    EXPECT_EQ(hex_bytes(out.data() + 35, 2), "fffe");
    EXPECT_EQ(out[39], 0xFF);
    EXPECT_EQ(hex_bytes(out.data() + 41, 3), "0000e0");
    EXPECT_EQ(hex_bytes(out.data() + 44, 3), "ffffff");
}

TEST(BteBlock, ByteFortyIsAlwaysZero) {
    std::array<uint8_t, 64> out;
    // With 0xFF there beforehand, a zero at offset 40 must have been written, unlike the three
    // bytes that are left alone.
    out.fill(0xFF);
    Lay_Block(ControllerSnapshot{}, out.data());
    EXPECT_EQ(out[40], 0);
}

struct ListingRow {
    int code;
    const char* line;
};

// Distinct_Fields in decimal: S0 16909060,1286,1800,2314; S1 286397204,5398,
// 5912,6426; destination 555885348,9510,10024,10538; size 12594,13108.
const ListingRow kListingRows[] = {
    {1,
     "BTE_Memory_Copy(16909060,1286,1800,2314,286397204,5398,5912,6426,555885348,9510,"
     "10024,10538,12,12594,13108);"},
    {2,
     "BTE_Memory_Copy_Chroma_key(16909060,1286,1800,2314,555885348,9510,10024,10538,"
     "0x07e0,12594,13108);"},
    {3,
     "BTE_Memory_Copy_ColorExpansion(16909060,1286,1800,2314,555885348,9510,10024,10538,"
     "12594,13108,0xF800,0x07e0);"},
    {4,
     "BTE_Memory_Copy_ColorExpansion_Chroma_key(16909060,1286,1800,2314,555885348,9510,"
     "10024,10538,12594,13108,0xF800);"},
    {5, "BTE_Solid_Fill(555885348,9510,10024,10538,0xF800,12594,13108);"},
    {6,
     "BTE_Alpha_Blending(16909060,1286,1800,2314,286397204,5398,5912,6426,555885348,9510,"
     "10024,10538,12594,13108,17);"},
    {0, ""},
    {7, ""},
    {14, ""},
    {15, ""},
};

TEST(BteListing, EachOperationListsItsRoutineAndArguments) {
    // The snapshot holds operation code 1 for every row, so the routine listed must come from the
    // code argument. Of the two colour texts the first is the foreground and the second the
    // background: solid fill lists 0xF800, chroma key copy 0x07e0.
    for (const ListingRow& row : kListingRows)
        EXPECT_EQ(Listing(Distinct_Fields(), row.code, "0xF800", "0x07e0"), row.line)
            << "code " << row.code;
}

TEST(BteListing, NumbersAreUnsignedAndColoursAsTyped) {
    ControllerSnapshot s;
    s.dest_image_width = 800;
    s.dest_x = 10;
    s.dest_y = 20;
    s.bte_width = 100;
    s.bte_height = 50;
    EXPECT_EQ(Listing(s, 5, "0xF800", "0x00"), "BTE_Solid_Fill(0,800,10,20,0xF800,100,50);");
    // The stored -1 is listed as the unsigned 32-bit value 4294967295.
    s.dest_start_address = -1;
    EXPECT_EQ(Listing(s, 5, "0x1ffffff", ""),
              "BTE_Solid_Fill(4294967295,800,10,20,0x1ffffff,100,50);");
}

TEST(BteOperations, UnitsShownByEachCode) {
    struct Row {
        int code;
        unsigned units;
    };
    // Codes 0, 15 and -1 lie outside 1 to 14 and show every unit, the picture included.
    const Row rows[] = {
        {1, kSource0 | kSource1 | kDestination | kRop},
        {2, kSource0 | kDestination | kBackground},
        {3, kSource0 | kDestination | kForeground | kBackground},
        {4, kSource0 | kDestination | kForeground},
        {5, kDestination | kForeground},
        {6, kSource0 | kSource1 | kDestination | kAlpha},
        {7, kPicture | kSource1 | kDestination | kRop},
        {8, kPicture | kSource1 | kDestination | kRop},
        {9, kPicture | kDestination | kBackground},
        {12, kPicture | kDestination | kForeground | kBackground},
        {14, kPicture | kDestination | kForeground},
        {0, kAllUnits},
        {15, kAllUnits},
        {-1, kAllUnits},
    };
    for (const Row& row : rows) EXPECT_EQ(Units_Shown(row.code), row.units) << row.code;
}

TEST(BteOperations, RopItemsUseTheMiddleDotAsAnd) {
    EXPECT_STREQ(Rop_Items()[0], "0 ( Blackness )");
    EXPECT_STREQ(Rop_Items()[1], "~S0\xE3\x83\xBB~S1 or ~ ( S0+S1 )");
    EXPECT_STREQ(Rop_Items()[8], "S0\xE3\x83\xBBS1");
    EXPECT_STREQ(Rop_Items()[15], "1 ( Whiteness )");
}

TEST(BteOperations, DepthTextAndLayers) {
    // The window shows the destination depth as the status window does.
    EXPECT_EQ(zq::Depth_Text(0), "8bpp");
    EXPECT_EQ(zq::Depth_Text(1), "16bpp");
    EXPECT_EQ(zq::Depth_Text(2), "24bpp");
    EXPECT_EQ(zq::Depth_Text(3), "24bpp");
    // The same address can be a layer on one model and none on another: 0x2C0000 is layer 3 for
    // 5192 but not found for 5194.
    EXPECT_EQ(Layer_Of("5194", 0x380000), 2);
    EXPECT_EQ(Layer_Of("5192", 0x2C0000), 3);
    EXPECT_EQ(Layer_Of("5194", 0x2C0000), std::nullopt);
    EXPECT_EQ(Layer_Of("5198", 0), std::nullopt);
}

}  // namespace
}  // namespace zq::bte
