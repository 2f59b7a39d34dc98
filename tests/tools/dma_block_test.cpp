// The DMA block's layout and the listing forms.
#include <gtest/gtest.h>

#include <array>

#include "link/trace.h"
#include "tools/dma_block.h"

using namespace zq;

namespace {

// Lays the block into a buffer one byte longer than needed and returns it as hex, two digits a
// byte. The 0xEE fill serves twice: the extra byte shows a write past the end, and a byte inside
// that was never written appears as "ee".
std::string Block(const ControllerSnapshot& s, const dma::DmaValues& v) {
    std::array<uint8_t, dma::kBlockLength + 1> out;
    out.fill(0xEE);
    dma::Lay_Block(s, v, out.data());
    EXPECT_EQ(out[dma::kBlockLength], 0xEE) << "wrote past the block";
    return hex_bytes(out.data(), dma::kBlockLength);
}

}  // namespace

// Nearly every field has a value of its own, so two swapped fields would show. Numbers stand high
// byte first: 800 is 0320 and 320 is 0140. The widths add up to 33 bytes, with the address box's
// flag last, at offset 32.
TEST(DmaBlock, CarriesSnapshotAndFieldsInPlace) {
    ControllerSnapshot s;
    s.canvas_start_address = 0x01020304;
    s.main_image_start_address = 0x05060708;
    s.canvas_image_width = 800;
    s.main_image_width = 1024;
    s.canvas_depth_code = 2;
    s.main_window_x = 3;
    s.main_window_y = 0x1234;
    dma::DmaValues v;
    v.chip_select_index = 0;
    v.x = 10;
    v.y = 20;
    v.width = 320;
    v.height = 240;
    v.source_address = 0x00ABCDEF;
    v.source_width = 640;
    EXPECT_EQ(Block(s, v),
              "00"
              "01020304"
              "05060708"
              "0320"
              "0400"
              "02"
              "0003"
              "1234"
              "000a"
              "0014"
              "0140"
              "00f0"
              "00abcdef"
              "0280"
              "00");
}

// Each row changes at most one field from the defaults and looks only at that field's bytes. 70000
// is 0x11170, of which the block keeps 1170, while the address 16777216 fits its four bytes whole.
TEST(DmaBlock, FieldValuesAndFlags) {
    const ControllerSnapshot s;
    struct Case {
        const char* name;
        dma::DmaValues v;
        size_t offset;
        std::string bytes;
    };
    dma::DmaValues wide;
    wide.wide_addresses = true;
    dma::DmaValues big_address;
    big_address.source_address = 16777216;
    dma::DmaValues big_width;
    big_width.width = 70000;
    dma::DmaValues no_item;
    no_item.chip_select_index = -1;
    dma::DmaValues negative;
    negative.x = -1;
    const Case cases[] = {
        {"defaults", dma::DmaValues{}, 0, "01"},
        {"32-bit box", wide, 32, "01"},
        {"address past 24 bits", big_address, 26, "01000000"},
        {"width cut to 16 bits", big_width, 22, "1170"},
        {"no chip select item", no_item, 0, "ff"},
        {"negative X", negative, 18, "ffff"},
    };
    // Offsets count bytes, hence the doubling for the hex text.
    for (const Case& c : cases)
        EXPECT_EQ(Block(s, c.v).substr(c.offset * 2, c.bytes.size()), c.bytes) << c.name;

    // The box changes byte 32 and nothing else.
    dma::DmaValues narrow = wide;
    narrow.wide_addresses = false;
    // 64 digits are bytes 0 to 31.
    EXPECT_EQ(Block(s, wide).substr(0, 64), Block(s, narrow).substr(0, 64));
}

TEST(DmaBlock, Listing) {
    struct Case {
        int cs;
        bool wide;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {1, false, {"DMA_24bit(1,0,0,0,1024,768,1024,0);"}},
        {0, false, {"DMA_24bit(0,0,0,0,1024,768,1024,0);"}},
        {1, true, {"switch_24bits_to_32bits(1);", "DMA_32bit(1,0,0,0,1024,768,1024,0);"}},
        {0, true, {"switch_24bits_to_32bits(0);", "DMA_32bit(0,0,0,0,1024,768,1024,0);"}},
        {-1, false, {}},
        {2, true, {}},
    };
    // Only chip selects 0 and 1 give a listing; -1 and 2 give no lines, whatever the box says.
    for (const Case& c : cases) {
        dma::DmaValues v;
        v.chip_select_index = c.cs;
        v.wide_addresses = c.wide;
        EXPECT_EQ(dma::Listing(v), c.lines) << c.cs << " " << c.wide;
    }
    // Numbers unsigned and whole, whatever the block keeps of them.
    dma::DmaValues v;
    // The block would cut this width to 1170, but the listing prints 70000, and -1 as 4294967295.
    v.x = -1;
    v.width = 70000;
    v.source_address = 16777216;
    EXPECT_EQ(dma::Listing(v),
              std::vector<std::string>{"DMA_24bit(1,0,4294967295,0,70000,768,1024,16777216);"});
}
