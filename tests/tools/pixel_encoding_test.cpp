// Pixel encodings for the three canvas formats, 1-bit packing, and the
// turns and mirrors of a picture.
#include <gtest/gtest.h>

#include "tools/pixel_encoding.h"

using namespace zq::pixels;

namespace {

// Takes 0xRRGGBB values in reading order and stores each low byte first, so 0xFF8040 is laid as 40
// 80 FF. The index runs straight from one row into the next, which needs rows without padding. rgb
// may hold at most width x height values, since the writes are unchecked; with fewer, the
// remaining pixels stay as Make_Picture24 left them.
PixelBuffer Picture_Of(int width, int height, const std::vector<uint32_t>& rgb) {
    PixelBuffer p = Make_Picture24(width, height);
    for (size_t i = 0; i < rgb.size(); ++i) {
        p.bytes[i * 3] = uint8_t(rgb[i]);
        p.bytes[i * 3 + 1] = uint8_t(rgb[i] >> 8);
        p.bytes[i * 3 + 2] = uint8_t(rgb[i] >> 16);
    }
    return p;
}

// Undoes the byte order of Picture_Of for one pixel. x and y count from 0 at the top left and must
// lie inside the picture, as the offset is unchecked.
uint32_t Rgb_At(const PixelBuffer& p, int x, int y) {
    const uint8_t* d = p.bytes.data() + (size_t(y) * size_t(p.width) + size_t(x)) * 3;
    return uint32_t(d[2]) << 16 | uint32_t(d[1]) << 8 | d[0];
}

}  // namespace

TEST(PixelEncoding, OnePixelInEachCanvasFormat) {
    struct Case {
        uint8_t r, g, b;
        int code;
        std::vector<uint8_t> bytes;
    };
    // Code 0 keeps 3, 3 and 2 bits of red, green and blue: FF 80 40 becomes E0 | 10 | 01 = F1.
    // Code 1 keeps 5, 6 and 5 bits: F800 | 0400 | 0008 = FC08, low byte first. Code 2 keeps whole
    // bytes as blue, green, red.
    const Case cases[] = {
        {0xFF, 0x80, 0x40, 0, {0xF1}},
        {0xFF, 0x80, 0x40, 1, {0x08, 0xFC}},
        {0xFF, 0x80, 0x40, 2, {0x40, 0x80, 0xFF}},
        // Each channel alone, so a shift into the wrong field shows.
        {0xFF, 0x00, 0x00, 0, {0xE0}},
        {0x00, 0xFF, 0x00, 0, {0x1C}},
        {0x00, 0x00, 0xFF, 0, {0x03}},
        {0xFF, 0x00, 0x00, 1, {0x00, 0xF8}},
        {0x00, 0xFF, 0x00, 1, {0xE0, 0x07}},
        {0x00, 0x00, 0xFF, 1, {0x1F, 0x00}},
        {0xFF, 0xFF, 0xFF, 1, {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        uint8_t out[3] = {};
        // Asserted rather than expected, because the next line reads as many bytes from out as the
        // case lists.
        ASSERT_EQ(Encode_Pixel(c.r, c.g, c.b, c.code, out), int(c.bytes.size()));
        EXPECT_EQ(std::vector<uint8_t>(out, out + c.bytes.size()), c.bytes)
            << "code " << c.code << " rgb " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(PixelEncoding, CodeWithoutFormatEncodesNothing) {
    // Filled with a marker, so that a write despite the returned 0 would show.
    uint8_t out[3] = {0xAA, 0xAA, 0xAA};
    EXPECT_EQ(Encode_Pixel(1, 2, 3, 3, out), 0);
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_FALSE(Encode_Picture(Make_Picture24(2, 2), 3));
    // Code 1 is a valid format, so here it is the 1-bit source that is refused.
    EXPECT_FALSE(Encode_Picture(Make_Picture1(8, 1), 1));
}

TEST(PixelEncoding, WholePictureRowByRowFromTheTop) {
    // 2 x 2: red, green / blue, white.
    const PixelBuffer p = Picture_Of(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    EXPECT_EQ(*Encode_Picture(p, 0), (std::vector<uint8_t>{0xE0, 0x1C, 0x03, 0xFF}));
    EXPECT_EQ(*Encode_Picture(p, 1),
              (std::vector<uint8_t>{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(*Encode_Picture(p, 2), p.bytes);
    // Exactly width x height x bytes per pixel.
    EXPECT_EQ(Encode_Picture(Make_Picture24(100, 50), 1)->size(), 10000u);
}

TEST(PixelEncoding, OneBitPacking) {
    // 32 x 1: bytes 01 02 03 04 as the file stores them.
    PixelBuffer p = Make_Picture1(32, 1);
    p.bytes = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(*Pack_Bits(p, 0), (std::vector<uint8_t>{0xFE, 0xFD, 0xFC, 0xFB}));
    // Bytes are inverted as at code 0, then swapped in pairs: 01 02 becomes FE FD, then FD FE.
    EXPECT_EQ(*Pack_Bits(p, 1), (std::vector<uint8_t>{0xFD, 0xFE, 0xFB, 0xFC}));
    // Two rows of 16 at 16 bpp: pairs swap within each row.
    PixelBuffer two_rows = Make_Picture1(16, 2);
    two_rows.bytes = {0x00, 0xFF, 0x0F, 0xF0};
    // Each pair holds a byte and its complement, so inverting and swapping cancel out: 0F F0
    // becomes F0 0F, then 0F F0 again.
    EXPECT_EQ(*Pack_Bits(two_rows, 1), (std::vector<uint8_t>{0x00, 0xFF, 0x0F, 0xF0}));
}

TEST(PixelEncoding, OneBitWidthMustFitTheMemoryPixel) {
    struct Case {
        int width, code;
        bool packs;
    };
    // 24 pixels divide by 8 but not by 16, so the same width passes at code 0 and fails at code 1.
    // 48 divides by 24 and is still refused at code 2: the divisor alone does not decide.
    const Case cases[] = {{20, 0, false}, {24, 0, true},  {24, 1, false},
                          {32, 1, true},  {48, 2, false}, {16, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Pack_Bits(Make_Picture1(c.width, 2), c.code).has_value(), c.packs)
            << c.width << " at code " << c.code;
    EXPECT_EQ(Bit_Width_Divisor(0), 8);
    EXPECT_EQ(Bit_Width_Divisor(1), 16);
    EXPECT_EQ(Bit_Width_Divisor(2), 24);
}

TEST(PictureTurns, ThreeByTwo) {
    // a b c
    // d e f
    const PixelBuffer p = Picture_Of(3, 2, {0xA, 0xB, 0xC, 0xD, 0xE, 0xF});
    struct Case {
        const char* name;
        PixelBuffer (*turn)(const PixelBuffer&);
        int width, height;
        std::vector<uint32_t> rows;
    };
    const Case cases[] = {
        // The old top-left ends at the top right.
        {"clockwise", Rotate_Clockwise, 2, 3, {0xD, 0xA, 0xE, 0xB, 0xF, 0xC}},
        {"counterclockwise", Rotate_Counterclockwise, 2, 3, {0xC, 0xF, 0xB, 0xE, 0xA, 0xD}},
        {"mirror horizontally", Mirror_Horizontally, 3, 2, {0xC, 0xB, 0xA, 0xF, 0xE, 0xD}},
        {"mirror vertically", Mirror_Vertically, 3, 2, {0xD, 0xE, 0xF, 0xA, 0xB, 0xC}},
    };
    for (const Case& c : cases) {
        const PixelBuffer t = c.turn(p);
        EXPECT_EQ(Picture_Of(c.width, c.height, c.rows), t) << c.name;
    }
    EXPECT_EQ(Rgb_At(Rotate_Clockwise(p), 1, 0), 0xAu);
}

TEST(PictureTurns, OppositeTurnsAndDoubleMirrorsRestore) {
    const PixelBuffer p = Picture_Of(3, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Rotate_Clockwise(Rotate_Counterclockwise(p)), p);
    EXPECT_EQ(Rotate_Counterclockwise(Rotate_Clockwise(p)), p);
    EXPECT_EQ(Mirror_Horizontally(Mirror_Horizontally(p)), p);
    EXPECT_EQ(Mirror_Vertically(Mirror_Vertically(p)), p);
    // Four quarter turns come round; two equal both mirrors.
    EXPECT_EQ(Rotate_Clockwise(Rotate_Clockwise(Rotate_Clockwise(Rotate_Clockwise(p)))), p);
    // Both sides give 6 5 4 / 3 2 1, the pixels in reverse order.
    EXPECT_EQ(Rotate_Clockwise(Rotate_Clockwise(p)), Mirror_Vertically(Mirror_Horizontally(p)));
}

TEST(PictureTurns, OnlyTwentyFourBitPicturesTurn) {
    PixelBuffer mono = Make_Picture1(8, 2);
    // The rows are not symmetric, so a mirror that did touch them would give 01 80 and fail.
    mono.bytes = {0x80, 0x01};
    EXPECT_EQ(Rotate_Clockwise(mono), mono);
    EXPECT_EQ(Mirror_Horizontally(mono), mono);
    const PixelBuffer none;
    EXPECT_EQ(Rotate_Counterclockwise(none), none);
}
