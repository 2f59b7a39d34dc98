/*
 * Checks the simulated board's text path from font line to drawn pixel. The first tests call the
 * font parser, the font loader and the text decoder directly; the rest go through a fixture that
 * sends a board the requests and bulk bytes of a text session. There the order matters: text
 * start, then the attribute block, then a font source, and after that the text itself. Results are
 * read back from registers, from the cursor, or from canvas pixels compared with the same Unifont
 * glyphs the parser yields.
 */
#include "sim/text_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/requests.h"
#include "sim/board.h"
#include "sim/unifont.h"

namespace zq::sim {
namespace {

// The number of hex digits decides the width: 32 digits make 16 rows of 8 pixels, 64 digits make
// 16 rows of 16.
TEST(Unifont, ParsesHalfAndFullWidthLines) {
    char32_t cp = 0;
    Glyph g;
    ASSERT_TRUE(Parse_Unifont_Line("0041:0000000018242442427E424242420000", cp, g));
    EXPECT_EQ(cp, U'A');
    EXPECT_EQ(g.width, 8);
    // Row 4 is 0x18, binary 00011000. The leftmost pixel is the highest bit, so x = 3 and x = 4
    // are set and x = 2 is clear.
    EXPECT_EQ(g.rows[4], 0x18);
    EXPECT_TRUE(g.pixel(3, 4));
    EXPECT_FALSE(g.pixel(2, 4));
    ASSERT_TRUE(Parse_Unifont_Line(
        "4E2D:01000100010001003FF8210821082108210821083FF821080100010001000100\r", cp, g));
    EXPECT_EQ(cp, U'\u4e2d');
    EXPECT_EQ(g.width, 16);
    // The first row is 0x0100, which is 0x8000 shifted right by 7, hence x = 7. The carriage
    // return at the end of this line must not count as a digit.
    EXPECT_TRUE(g.pixel(7, 0));
    // These lack a colon, a code point or a full set of rows, or hold a character that is not a
    // hex digit. In the 00G1 line the rows are well formed, so only the code point can cause the
    // refusal.
    for (const char* bad :
         {"", "0041", ":00", "0041:00112", "00G1:0000000018242442427E424242420000",
          "0041:000000001824244242X7E424242420000"})
        EXPECT_FALSE(Parse_Unifont_Line(bad, cp, g)) << bad;
}

TEST(Unifont, TheInstalledFontCoversTheScripts) {
    // Needs the font on the machine that runs the tests; without it these widths come back as 0.
    for (char32_t c : {U'A', U'\u00e9', U'\u03a9', U'\u0416', U'\u05d0', U'\u0627', U'\u0e01'})
        EXPECT_EQ(Unifont_Glyph(c).width, 8) << uint32_t(c);
    for (char32_t c : {U'\u4e2d', U'\u65e5', U'\u304b'}) EXPECT_EQ(Unifont_Glyph(c).width, 16);
    EXPECT_EQ(Unifont_Glyph(U'\U0001F600').width, 0);  // outside the basic plane
}

// A missing file still yields a table with one entry for each code from 0 to 0xFFFF, so a lookup
// by code point stays in range and finds a glyph of width 0.
TEST(Unifont, AMissingFontIsSaidOnceAndDrawsNothing) {
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    const std::vector<Glyph> glyphs =
        Load_Unifont(::testing::TempDir() + "no_such_unifont.hex", report);
    // The report was written through this same stream, so its position must go back to the start
    // before it can be read.
    std::rewind(report);
    std::string said;
    for (int c; (c = std::fgetc(report)) != EOF;) said += char(c);
    std::fclose(report);
    EXPECT_EQ(said, std::string("zqtool: ") + kUnifontMissing + "\n");
    ASSERT_EQ(glyphs.size(), 0x10000u);
    EXPECT_EQ(glyphs[U'A'].width, 0);
}

TEST(TextDecode, MultiByteSetsAcrossTransfers) {
    struct Case {
        int code;
        std::vector<uint8_t> first, second;
        std::u32string want;
    };
    // In the pair case the first transfer ends inside a 16-bit unit: 00 41 gives A and D8 waits.
    // With 3D DE 00 it becomes D83D DE00, which is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const Case cases[] = {
        {0, {0x41, 0xD6}, {0xD0, 0x42}, U"A\u4e2dB"},                 // GBK split in a character
        {3, {0x00, 0x41, 0xD8}, {0x3D, 0xDE, 0x00}, U"A\U0001F600"},  // pair across transfers
        {2, {0xA4, 0xA4}, {}, U"\u4e2d"},                             // Big5
        {6, {0xC6, 0xFC}, {0x41}, U"\u65e5A"},                        // EUC-JP
        {21, {0xB6}, {}, U"\u0416"},                                  // ISO-8859-5
        {4, {0xE9}, {}, U"\u00e9"},
        {6, {0xFF, 0x41}, {}, U"\uFFFDA"},  // a byte the set does not define
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pending = c.first;
        std::u32string got;
        // Decoding takes whole characters out of pending and leaves an unfinished tail there,
        // which is why the second transfer is appended to the same vector.
        for (char32_t ch : Decode_Text(Font_Rom_Decoder(c.code), pending)) got += ch;
        pending.insert(pending.end(), c.second.begin(), c.second.end());
        for (char32_t ch : Decode_Text(Font_Rom_Decoder(c.code), pending)) got += ch;
        EXPECT_EQ(got, c.want) << "code " << c.code;
        EXPECT_TRUE(pending.empty());
    }
}

// A board with the text engine driven as the bridge would drive it.
class TextEngine : public ::testing::Test {
protected:
    SimulatedBoard board{Model::M5198};

    // A request works on the block loaded just before it, so the block goes first. A load returns
    // a positive count, while a request without data returns 0.
    void Request(int code, std::vector<uint8_t> block = {}) {
        if (!block.empty()) {
            ASSERT_GT(board.control_out(req::kLoadBlock, block.data(), int(block.size())), 0);
        }
        ASSERT_EQ(board.control_out(code, nullptr, 0), 0) << board.why();
    }
    // Attribute block: window, height, colours, flags.
    void Attributes(int x, int y, int w, int h, int height, uint32_t bg, uint32_t fg, int align = 0,
                    int chroma = 0, int we = 1, int he = 1, int gap = 0, int space = 0) {
        Request(req::kTextStart);
        // Positions and sizes go high byte first, so a width of 300 becomes 01 2C. Colours take
        // three bytes, background before foreground: 0xF800 is sent as 00 F8 00.
        Request(req::kTextAttributes,
                {uint8_t(x >> 8),   uint8_t(x),        uint8_t(y >> 8),  uint8_t(y),
                 uint8_t(w >> 8),   uint8_t(w),        uint8_t(h >> 8),  uint8_t(h),
                 uint8_t(height),   uint8_t(bg >> 16), uint8_t(bg >> 8), uint8_t(bg),
                 uint8_t(fg >> 16), uint8_t(fg >> 8),  uint8_t(fg),      uint8_t(align),
                 uint8_t(chroma),   uint8_t(we),       uint8_t(he),      uint8_t(gap),
                 uint8_t(space)});
    }
    void Text(std::vector<uint8_t> bytes) {
        ASSERT_EQ(board.bulk_out(bytes.data(), int(bytes.size())), int(bytes.size()));
    }
    uint32_t At(int x, int y) { return board.get_pixel(board.canvas(), x, y); }
    int Cursor_X() { return int(board.reg16(reg::kTextCursorX)); }
    int Cursor_Y() { return int(board.reg16(reg::kTextCursorY)); }

    // Every pixel of a cell against the glyph scaled to the height.
    void Expect_Glyph(char32_t c, int x0, int y0, int height, uint32_t fg, uint32_t bg) {
        // Each screen pixel looks up its source pixel by integer division. At height 24 a
        // full-width glyph is 16 * 24 / 16 = 24 wide, and x = 23 reads source column 23 * 16 / 24
        // = 15.
        const Glyph& g = Unifont_Glyph(c);
        const int w = g.width * height / 16;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < w; ++x) {
                const bool set = g.pixel(x * 16 / height, y * 16 / height);
                ASSERT_EQ(At(x0 + x, y0 + y), set ? fg : bg)
                    << "char " << uint32_t(c) << " at " << x << "," << y;
            }
    }
};

TEST_F(TextEngine, RegistersOfTheRequests) {
    Attributes(10, 20, 300, 200, 24, 0x001F, 0xF800);
    EXPECT_EQ((board.reg(reg::kCharacterControl) >> 4) & 3, 1);
    EXPECT_EQ(board.foreground(), 0xF800u);
    EXPECT_EQ(board.background(), 0x001Fu);
    EXPECT_EQ(Cursor_X(), 10);
    EXPECT_EQ(Cursor_Y(), 20);
    const Rect w = board.active_window();
    EXPECT_EQ(w.x + w.y + w.w + w.h, 10 + 20 + 300 + 200);

    // The part numbers skip 3, so the two-bit register code is not simply the part minus one.
    const std::pair<int, int> parts[] = {{1, 0}, {2, 1}, {4, 2}, {5, 3}};
    for (auto [part, code] : parts) {
        Request(req::kTextInternalFont, {uint8_t(part)});
        EXPECT_EQ(board.reg(reg::kCharacterControl) & 3, code);
    }
    Request(req::kTextFontRom, {6, 17, 3});
    EXPECT_EQ(board.reg(reg::kGtRom) >> 5, 6);
    EXPECT_EQ(board.reg(reg::kGtCharset), 17 << 3 | 3);
}

TEST_F(TextEngine, InternalTextLandsAtTheCursor) {
    Attributes(40, 30, 320, 240, 16, 0x0000, 0xFFFF);
    Request(req::kTextInternalFont, {1});
    Text({'H', 'i'});
    Expect_Glyph(U'H', 40, 30, 16, 0xFFFF, 0x0000);
    Expect_Glyph(U'i', 48, 30, 16, 0xFFFF, 0x0000);
    // Two half-width cells of 8 pixels move the cursor from 40 to 56.
    EXPECT_EQ(Cursor_X(), 56);
    EXPECT_EQ(Cursor_Y(), 30);
    // Outside the cells nothing changed.
    EXPECT_EQ(At(39, 30), 0u);
    EXPECT_EQ(At(40, 46), 0u);
}

TEST_F(TextEngine, FontRomCjkAtHeight24) {
    Attributes(0, 0, 320, 240, 24, 0x07E0, 0xF800);
    Request(req::kTextFontRom, {2, 0, 0});  // GB2312 item
    Text({0xD6, 0xD0, 0xCE, 0xC4});         // two characters in code page 936
    Expect_Glyph(U'\u4e2d', 0, 0, 24, 0xF800, 0x07E0);
    Expect_Glyph(U'\u6587', 24, 0, 24, 0xF800, 0x07E0);
    EXPECT_EQ(Cursor_X(), 48);
}

TEST_F(TextEngine, ChromaKeyingLeavesTheBackground) {
    const Picture c = board.canvas();
    // The cell is painted before the text goes out, in a colour that is neither the text's
    // foreground nor its background, so a pixel left alone can be told from one drawn.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) board.put_pixel(c, board.active_window(), x, y, 0x1234);
    Attributes(0, 0, 320, 240, 16, 0x001F, 0xF800, 0, 1);
    Request(req::kTextInternalFont, {1});
    Text({'A'});
    const Glyph& g = Unifont_Glyph(U'A');
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), g.pixel(x, y) ? 0xF800u : 0x1234u);
}

TEST_F(TextEngine, EnlargementSpacingWrapAndBottom) {
    // Window 40 wide: two enlarged "A"s (16 + 2 spacing each) fit, the third wraps.
    Attributes(100, 50, 40, 60, 16, 0x0000, 0xFFFF, 0, 0, 2, 2, 3, 2);
    Request(req::kTextInternalFont, {1});
    Text({'A', 'A'});
    // An "A" is 8 * 2 = 16 wide plus 2 of spacing, so each one advances the cursor by 18.
    EXPECT_EQ(Cursor_X(), 100 + 18 + 18);
    const Glyph& g = Unifont_Glyph(U'A');
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(At(118 + x, 50 + y), g.pixel(x / 2, y / 2) ? 0xFFFFu : 0u);
    Text({'A'});
    // The third "A" would end at 136 + 16 = 152, past the window's edge at 140. It therefore
    // starts a new line at x = 100 and leaves the cursor at 118.
    EXPECT_EQ(Cursor_X(), 118);
    EXPECT_EQ(Cursor_Y(), 50 + 32 + 3);
    // The next line starts at 85 + 35 = 120 > 110: below the window, not drawn.
    Text({'A', 'A'});
    // The first of these two still fits, ending at 118 + 16 = 134; the second wraps.
    EXPECT_EQ(Cursor_Y(), 120);
    // The second line is cut at the window's bottom edge.
    for (int x = 100; x < 140; ++x) EXPECT_EQ(At(x, 110), 0u);
}

TEST_F(TextEngine, AlignmentGivesEveryCharacterAFullCell) {
    Attributes(0, 0, 320, 240, 32, 0x0000, 0xFFFF, 1);
    Request(req::kTextInternalFont, {1});
    Text({'A', 'B'});
    // At height 32 a half-width letter is 16 wide, but alignment advances by the full 32, so "B"
    // starts at 32 and the cursor ends at 64.
    EXPECT_EQ(Cursor_X(), 64);
    Expect_Glyph(U'B', 32, 0, 32, 0xFFFF, 0x0000);
}

// Attributes alone do not open the way for text: until an internal font or font ROM request names
// a source, bulk bytes are refused with a negative result.
TEST_F(TextEngine, BulkTextNeedsASourceRequest) {
    Attributes(0, 0, 320, 240, 16, 0, 0xFFFF);
    uint8_t byte = 'A';
    EXPECT_LT(board.bulk_out(&byte, 1), 0);
}

}  // namespace
}  // namespace zq::sim
