// What a write of the working picture sends or refuses, its blocks and its
// listing.
#include <gtest/gtest.h>

#include "tools/mpu_write_block.h"

using namespace zq;
using zq::pixels::PixelBuffer;

TEST(MpuWriteBlock, WindowBlockTakesLowSixteenBits) {
    // One byte longer than the block: the last must still be 0xEE afterwards, which shows that the
    // block stops after eight bytes.
    uint8_t out[9];
    std::fill(std::begin(out), std::end(out), 0xEE);
    mpu::Lay_Window_Block(0, 0, 100, 50, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 9),
              (std::vector<uint8_t>{0, 0, 0, 0, 0x00, 0x64, 0x00, 0x32, 0xEE}));
    // 70000 is 0x11170, so 0x1170 remains, and -1 becomes 0xFFFF. Each value goes high byte first.
    mpu::Lay_Window_Block(70000, -1, 0x1234, 1, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8),
              (std::vector<uint8_t>{0x11, 0x70, 0xFF, 0xFF, 0x12, 0x34, 0x00, 0x01}));
}

TEST(MpuWriteBlock, Listing) {
    EXPECT_EQ(mpu::Listing(1, 0, 0, 320, 240),
              (std::vector<std::string>{"MPU8_16bpp_Memory_Write(0,0,320,240,*data);",
                                        "//*data : image 8bit 16bpp data"}));
    EXPECT_EQ(mpu::Listing(0, 5, 6, 7, 8),
              (std::vector<std::string>{"MPU8_8bpp_Memory_Write(5,6,7,8,*data);",
                                        "//*data : image 8bit 8bpp data"}));
    // A negative X is printed as unsigned 32-bit: 2^32 - 1 is 4294967295.
    EXPECT_EQ(mpu::Listing(2, -1, 0, 1, 1)[0], "MPU8_24bpp_Memory_Write(4294967295,0,1,1,*data);");
    // Code 3 has no listing, so there are no lines at all, and indexing the result as above would
    // be out of bounds.
    EXPECT_TRUE(mpu::Listing(3, 0, 0, 1, 1).empty());
}

TEST(MpuWritePlan, WhatEachPictureAndDepthSends) {
    struct Case {
        const char* name;
        PixelBuffer picture;
        int code;
        // Size of the plan's data, 0 where the write is refused: 100 * 50 pixels at 2 bytes make
        // 10000, and a 1-bit picture 32 wide and 3 high makes 4 * 3 = 12.
        size_t bytes;
        // In memory pixels, not picture pixels: a 1-bit picture 24 wide at 8 bpp fills 24 / 8 = 3.
        int window_width;
        bool listing;
        std::string refusal;
    };
    // These two carry no pixel bytes; they are refused for their depth.
    PixelBuffer palette8{4, 4, 8, {}};
    PixelBuffer rgb16{4, 4, 16, {}};
    // The width is judged before the depth: at 24 bpp a 1-bit picture 20 wide gets the width
    // message, and one 48 wide, which 24 divides, gets kMonoAt24Message.
    const Case cases[] = {
        {"24-bit at 16 bpp", pixels::Make_Picture24(100, 50), 1, 10000, 100, true, ""},
        {"24-bit at 8 bpp", pixels::Make_Picture24(100, 50), 0, 5000, 100, true, ""},
        {"24-bit at 24 bpp", pixels::Make_Picture24(100, 50), 2, 15000, 100, true, ""},
        {"1-bit 32 wide at 16 bpp", pixels::Make_Picture1(32, 3), 1, 12, 2, false, ""},
        {"1-bit 24 wide at 8 bpp", pixels::Make_Picture1(24, 3), 0, 9, 3, false, ""},
        {"1-bit 20 wide at 8 bpp", pixels::Make_Picture1(20, 3), 0, 0, 0, false,
         "The image width must be divisible by 8"},
        {"1-bit 24 wide at 16 bpp", pixels::Make_Picture1(24, 3), 1, 0, 0, false,
         "The image width must be divisible by 16"},
        {"1-bit 20 wide at 24 bpp", pixels::Make_Picture1(20, 3), 2, 0, 0, false,
         "The image width must be divisible by 24"},
        {"1-bit at 24 bpp", pixels::Make_Picture1(48, 3), 2, 0, 0, false, mpu::kMonoAt24Message},
        {"24-bit at code 3", pixels::Make_Picture24(4, 4), 3, 0, 0, false, mpu::kNoDepthMessage},
        {"8-bit palette", palette8, 1, 0, 0, false, mpu::kNotSupportedMessage},
        {"16-bit", rgb16, 1, 0, 0, false, mpu::kNotSupportedMessage},
        {"no picture", PixelBuffer{}, 1, 0, 0, false, mpu::kNotSupportedMessage},
    };
    for (const Case& c : cases) {
        const mpu::WritePlan plan = mpu::Plan_Write(c.picture, c.code);
        EXPECT_EQ(plan.refusal, c.refusal) << c.name;
        EXPECT_EQ(plan.data.size(), c.bytes) << c.name;
        if (c.refusal.empty()) {
            EXPECT_EQ(plan.window_width, c.window_width) << c.name;
            EXPECT_EQ(plan.window_height, c.picture.height) << c.name;
        }
        EXPECT_EQ(plan.listing, c.listing) << c.name;
    }
}
