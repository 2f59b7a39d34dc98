// The block transfer engine on small pictures: each operation's pixels, the
// window and its clipping, and the registers a refresh reads back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "link/block_bytes.h"
#include "sim/board.h"
#include "sim/registers.h"
#include "state/snapshot.h"

namespace zq::sim {
namespace {

// Drives the simulated board's block transfer engine by packing a case's parameters into a 47-byte
// block, running it, and reading pixels or registers back. A case first sets the canvas depth,
// since pixel access depends on it, then writes its source pictures straight into the board's RAM.
// The transfer reads S0 and S1 and writes the destination at separate start addresses, unless a
// case moves the destination. Gtest builds a new fixture for each test, but inside one test the
// board keeps its RAM and registers between runs, so a case marks the destination again before it
// looks for untouched pixels.
constexpr int kWidth = 8;
constexpr uint32_t kS0 = 0x0000, kS1 = 0x1000, kDest = 0x2000;

// The defaults describe a one-pixel copy of S0 at the origin, so a case names only what it
// changes. Designated initialisers must follow the order of these fields, so moving a field can
// stop the cases from compiling. Canvas depth is not carried here; it comes from the board.
struct Transfer {
    int operation = 1;
    int rop = 12;
    int alpha = 32;
    uint32_t foreground = 0, background = 0;
    int width = 1, height = 1;
    int s0_x = 0, s0_y = 0, s1_x = 0, s1_y = 0, dest_x = 0, dest_y = 0;
    uint32_t dest_start = kDest;
    int dest_width = kWidth;
};

// Three pictures of kWidth pixels at the canvas depth the case chooses.
class BlockTransfer : public testing::Test {
protected:
    void Depth(int code) { board.set_reg(reg::kCanvasDepth, uint8_t(code)); }
    int depth() const { return board.canvas_depth(); }

    // Takes the depth at the moment of the call, so pixels written before a change of depth have
    // to be written again to be read as the same picture.
    Picture At(uint32_t start, int width = kWidth) const { return {start, width, depth()}; }
    // Writes to the board directly, without a transfer, so that preparing a picture does not rely
    // on the engine under test.
    void Set(uint32_t start, int x, int y, uint32_t v) {
        board.put_pixel(At(start), {0, 0, kWidth, 64}, x, y, v);
    }
    uint32_t Get(uint32_t start, int x, int y) const { return board.get_pixel(At(start), x, y); }

    // Marks the destination so that untouched pixels show as 'o'.
    void Mark_Destination(uint32_t marker = 0x11) {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < kWidth; ++x) Set(kDest, x, y, marker);
    }

    // The first rows of the destination: 'o' for the marker, '#' for the
    // foreground, '.' for the background, '?' for anything else.
    std::string Art(uint32_t fg, uint32_t bg, int rows = 4, uint32_t marker = 0x11) const {
        // The marker is compared first, then the foreground, then the background. A foreground
        // equal to the marker would therefore show as 'o', so colours passed here must differ from
        // it.
        std::string art;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t v = Get(kDest, x, y);
                art += v == marker ? 'o' : v == fg ? '#' : v == bg ? '.' : '?';
            }
            art += '\n';
        }
        return art;
    }

    // Lays the case out at fixed offsets, with multi-byte values most significant byte first.
    // Bytes 7, 18 and 29 are not assigned and keep the 0xAA filler.
    std::vector<uint8_t> Block(const Transfer& t) const {
        std::vector<uint8_t> b(47, 0xAA);
        b[0] = uint8_t(t.operation);
        Put_Be32(&b[1], kS0);
        Put_Be16(&b[5], kWidth);
        Put_Be16(&b[8], t.s0_x);
        Put_Be16(&b[10], t.s0_y);
        Put_Be32(&b[12], kS1);
        Put_Be16(&b[16], kWidth);
        Put_Be16(&b[19], t.s1_x);
        Put_Be16(&b[21], t.s1_y);
        Put_Be32(&b[23], t.dest_start);
        Put_Be16(&b[27], t.dest_width);
        Put_Be16(&b[30], t.dest_x);
        Put_Be16(&b[32], t.dest_y);
        b[34] = uint8_t(t.rop);
        Put_Be16(&b[35], t.width);
        Put_Be16(&b[37], t.height);
        b[39] = uint8_t(t.alpha);
        b[40] = 0;
        // A colour takes three bytes: bits 16 to 23 alone, then the low 16 bits. 0x07E0 goes out
        // as 00 07 E0.
        b[41] = uint8_t(t.background >> 16);
        Put_Be16(&b[42], t.background);
        b[44] = uint8_t(t.foreground >> 16);
        Put_Be16(&b[45], t.foreground);
        return b;
    }

    void Run(const Transfer& t) { Run_Block_Transfer(board, Block(t)); }

    // The smallest RAM keeps each case quick.
    SimulatedBoard board{Model::M5192};
};

// The code is itself a truth table: bit 3 is the result where S0 and S1 are both 1, bit 2 where
// only S0 is 1, bit 1 where only S1 is 1, bit 0 where both are 0. Code 12 is 8 + 4, so it gives S0
// itself, 0xF0F0; code 6 is 4 + 2, the exclusive or, 0x0FF0.
struct RopRow {
    int code;
    uint32_t expected;
};

// S0 = 0xF0F0 and S1 = 0xFF00 hold all four bit pairs; each result is worked
// out from the operation's name.
const RopRow kRopRows[] = {
    {0, 0x0000},  {1, 0x000F},  {2, 0x0F00},  {3, 0x0F0F},  {4, 0x00F0},  {5, 0x00FF},
    {6, 0x0FF0},  {7, 0x0FFF},  {8, 0xF000},  {9, 0xF00F},  {10, 0xFF00}, {11, 0xFF0F},
    {12, 0xF0F0}, {13, 0xF0FF}, {14, 0xFFF0}, {15, 0xFFFF},
};

// The sources are written once, because each run writes only to the destination and leaves them
// intact for the next code.
TEST_F(BlockTransfer, EveryRasterOperationAt16Bits) {
    Depth(1);
    Set(kS0, 0, 0, 0xF0F0);
    Set(kS1, 0, 0, 0xFF00);
    for (const RopRow& row : kRopRows) {
        Run({.operation = 1, .rop = row.code});
        EXPECT_EQ(Get(kDest, 0, 0), row.expected) << "ROP " << row.code;
    }
}

// Operations that invert set bits above the pixel unless the result is cut to the depth. At 8
// bits, code 1 on 0x0F and 0x30 inverts 0x3F and must give 0xC0, with no higher bits; at 24 bits,
// code 5 inverts S1 and 0x00FF00 becomes 0xFF00FF.
TEST_F(BlockTransfer, RasterResultsAreMaskedToThePixel) {
    struct Row {
        int depth, rop;
        uint32_t s0, s1, expected;
    };
    const Row rows[] = {
        {0, 15, 0x00, 0x00, 0xFF},
        {0, 3, 0xF0, 0x00, 0x0F},
        {0, 1, 0x0F, 0x30, 0xC0},
        {2, 15, 0, 0, 0xFFFFFF},
        {2, 5, 0x123456, 0x00FF00, 0xFF00FF},
    };
    for (const Row& row : rows) {
        Depth(row.depth);
        Set(kS0, 0, 0, row.s0);
        Set(kS1, 0, 0, row.s1);
        Set(kDest, 0, 1, 0x11);
        Run({.operation = 1, .rop = row.rop});
        EXPECT_EQ(Get(kDest, 0, 0), row.expected) << "depth " << row.depth << " ROP " << row.rop;
        EXPECT_EQ(Get(kDest, 0, 1), 0x11u);  // one pixel high: the next row stays
    }
}

TEST_F(BlockTransfer, CopyTakesTheWindowFromEachCorner) {
    Depth(1);
    // Each pixel's value names its place, row in the high byte and column in the low one, so 0x201
    // in the destination can only have come from row 2, column 1.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < kWidth; ++x) Set(kS0, x, y, uint32_t(0x100 * y + x));
    Mark_Destination();
    Run({.operation = 1,
         .rop = 12,
         .width = 3,
         .height = 2,
         .s0_x = 1,
         .s0_y = 2,
         .dest_x = 4,
         .dest_y = 1});
    EXPECT_EQ(Get(kDest, 4, 1), 0x201u);
    EXPECT_EQ(Get(kDest, 6, 1), 0x203u);
    EXPECT_EQ(Get(kDest, 4, 2), 0x301u);
    EXPECT_EQ(Get(kDest, 6, 2), 0x303u);
    // One neighbour on each side of the 3 by 2 window, left, right, below and above, must still
    // hold the marker.
    EXPECT_EQ(Get(kDest, 3, 1), 0x11u);
    EXPECT_EQ(Get(kDest, 7, 1), 0x11u);
    EXPECT_EQ(Get(kDest, 4, 3), 0x11u);
    EXPECT_EQ(Get(kDest, 4, 0), 0x11u);
}

TEST_F(BlockTransfer, AnAreaCopiedOntoItselfReadsTheOriginalRow) {
    Depth(1);
    for (int x = 0; x < kWidth; ++x) Set(kS0, x, 0, uint32_t(x + 1));
    // One pixel to the right within the same picture and row.
    Run({.operation = 1, .rop = 12, .width = 5, .height = 1, .dest_x = 1, .dest_start = kS0});
    // Values 1 to 5 move one place right, while 7 and 8 lie outside the window. Copying pixel by
    // pixel from the left would read what it had just written and give 1, 1, 1, 1, 1, 1, 7, 8.
    const uint32_t expected[kWidth] = {1, 1, 2, 3, 4, 5, 7, 8};
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(Get(kS0, x, 0), expected[x]) << x;
}

TEST_F(BlockTransfer, PixelsPastAPictureWidthAreDroppedNotWrapped) {
    Depth(1);
    Mark_Destination();
    // A fill that runs past the destination's right edge.
    Run({.operation = 5, .foreground = 0xF800, .width = 5, .height = 2, .dest_x = 6});
    // Columns 8 to 10 of the fill are dropped. Had they wrapped, they would show at the left of
    // rows 1 and 2, which is why a third row is drawn.
    EXPECT_EQ(Art(0xF800, 0, 3), "oooooo##\noooooo##\noooooooo\n");
    // Sources read past their width give 0, not the next row.
    Set(kS0, 6, 0, 0x1234);
    Set(kS0, 7, 0, 0x5678);
    // Row 1 gets a non-zero value so that a read wrapping past column 7 would show 0x7777 instead
    // of the expected 0.
    for (int x = 0; x < kWidth; ++x) Set(kS0, x, 1, 0x7777);
    Mark_Destination();
    Run({.operation = 1, .rop = 12, .width = 4, .height = 1, .s0_x = 6});
    EXPECT_EQ(Get(kDest, 0, 0), 0x1234u);
    EXPECT_EQ(Get(kDest, 1, 0), 0x5678u);
    EXPECT_EQ(Get(kDest, 2, 0), 0u);
    EXPECT_EQ(Get(kDest, 3, 0), 0u);
}

TEST_F(BlockTransfer, AreasAtTheEndOfTheRamAreClipped) {
    Depth(1);
    // A row is kWidth pixels of 2 bytes, so this start leaves room for exactly one row; rows 1 to
    // 3 of the fill fall outside the RAM.
    const uint32_t last_row = uint32_t(board.ram().size()) - 2 * kWidth;
    Run({.operation = 5, .foreground = 0x1234, .width = 8, .height = 4, .dest_start = last_row});
    EXPECT_EQ(board.get_pixel({last_row, kWidth, 1}, 7, 0), 0x1234u);
    // A destination beyond the RAM is ignored; windows running off its end
    // stop there.
    Run({.operation = 1,
         .rop = 12,
         .width = 8,
         .height = 1,
         .dest_start = uint32_t(board.ram().size()) + 100});
    Run({.operation = 6,
         .alpha = 16,
         .width = 8,
         .height = 8,
         .s0_y = 60000,
         .s1_y = 60000,
         .dest_start = last_row});
    // The fill above left 0x1234 here, so the 0 shows that the blend did write, taking 0 from both
    // source windows.
    EXPECT_EQ(board.get_pixel({last_row, kWidth, 1}, 7, 0), 0u);
}

// The background colour is the key. Where S0 equals it the marker 0x11 survives, while a source
// pixel of 0 is copied like other colours.
TEST_F(BlockTransfer, ChromaKeySkipsPixelsOfTheBackgroundColour) {
    Depth(1);
    const uint32_t key = 0x07E0;
    const uint32_t row[kWidth] = {0xF800, key, key, 0x001F, 0, key, 0xFFFF, 0xF800};
    for (int x = 0; x < kWidth; ++x) Set(kS0, x, 0, row[x]);
    Mark_Destination();
    Run({.operation = 2, .background = key, .width = kWidth, .height = 1});
    const uint32_t expected[kWidth] = {0xF800, 0x11, 0x11, 0x001F, 0, 0x11, 0xFFFF, 0xF800};
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(Get(kDest, x, 0), expected[x]) << x;
}

TEST_F(BlockTransfer, ColourExpansionAt16BitsReadsTheMostSignificantBitFirst) {
    Depth(1);
    // Row 0: the window starts at S0 pixel 1; 0x8001 then 0xC000.
    Set(kS0, 0, 0, 0xFFFF);
    Set(kS0, 1, 0, 0x8001);
    Set(kS0, 2, 0, 0xC000);
    Mark_Destination();
    const uint32_t fg = 0xF800, bg = 0x001F;
    // 18 pixels wide on a destination 8 wide: only the first 8 land.
    Transfer expand{
        .operation = 3, .foreground = fg, .background = bg, .width = 18, .height = 1, .s0_x = 1};
    Run(expand);
    EXPECT_EQ(Art(fg, bg, 1), "#.......\n");
    // Pixels 16 and 17 come from the next S0 pixel: shown through a wider
    // destination.
    Mark_Destination();
    // 24 pixels hold the whole 18-pixel window. Bits 0x8001 give pixels 0 to 15, with '#' at both
    // ends, and the top two bits of 0xC000 give pixels 16 and 17.
    expand.dest_width = 3 * kWidth;
    Run(expand);
    std::string row;
    for (int x = 0; x < 18; ++x) {
        const uint32_t v = board.get_pixel({kDest, 3 * kWidth, 1}, x, 0);
        row += v == fg ? '#' : v == bg ? '.' : '?';
    }
    EXPECT_EQ(row, "#..............###");
}

// At this depth one S0 pixel supplies 8 mask bits instead of 16, so 0xA5 alone covers the window.
TEST_F(BlockTransfer, ColourExpansionAt8BitsAndWithChromaKey) {
    Depth(0);
    Set(kS0, 0, 2, 0xA5);  // 1010 0101
    Set(kS0, 1, 2, 0x00);
    const uint32_t fg = 0xE0, bg = 0x03;
    Mark_Destination();
    Transfer expand{.operation = 3,
                    .foreground = fg,
                    .background = bg,
                    .width = 8,
                    .height = 1,
                    .s0_y = 2,
                    .dest_y = 1};
    Run(expand);
    EXPECT_EQ(Art(fg, bg, 3), "oooooooo\n#.#..#.#\noooooooo\n");
    // With chroma key the 0 bits leave the destination as it was.
    Mark_Destination();
    expand.operation = 4;
    Run(expand);
    EXPECT_EQ(Art(fg, bg, 3), "oooooooo\n#o#oo#o#\noooooooo\n");
}

TEST_F(BlockTransfer, SolidFillCoversTheWindowOnly) {
    Depth(1);
    Mark_Destination();
    Run({.operation = 5,
         .foreground = 0x07E0,
         .background = 0,
         .width = 3,
         .height = 2,
         .dest_x = 2,
         .dest_y = 1});
    EXPECT_EQ(Art(0x07E0, 0), "oooooooo\noo###ooo\noo###ooo\noooooooo\n");
}

// Each channel is (S0 x alpha + S1 x (32 - alpha)) / 32, rounded down. In the first row red is 31
// x 16 / 32 = 15 and blue the same, which packs to 0x780F. The two sources are read at different
// positions, so mixing up their window origins would show.
TEST_F(BlockTransfer, AlphaBlendsEachChannel) {
    struct Row {
        int depth, alpha;
        uint32_t s0, s1, expected;
    };
    const Row rows[] = {
        // 5-6-5: red from S0, blue from S1, each halved.
        {1, 16, 0xF800, 0x001F, 0x780F},
        {1, 32, 0xF800, 0x001F, 0xF800},
        {1, 40, 0xF800, 0x001F, 0xF800},  // above 32 counts as 32
        {1, 0, 0xF800, 0x001F, 0x001F},
        {1, 8, 0x07E0, 0x0000, 0x01E0},   // green 63 x 8 / 32 = 15
        {1, 16, 0xFFFF, 0xFFFF, 0xFFFF},  // no channel spills into the next
        // (16 x 13 + 15 x 19) / 32 = 15; (32 x 13 + 31 x 19) / 32 = 31.
        {1, 13, 0x8410, 0x7BEF, 0x7BEF},
        // 3-3-2: red 7 x 8 / 32 = 1, blue 3 x 24 / 32 = 2.
        {0, 8, 0xE0, 0x03, 0x22},
        // 8-8-8: 255 x 8 / 32 = 63; (128 x 8 + 255 x 24) / 32 = 223; 64 x 24 / 32 = 48.
        {2, 8, 0xFF8000, 0x00FF40, 0x3FDF30},
    };
    for (const Row& row : rows) {
        Depth(row.depth);
        Set(kS0, 3, 1, row.s0);
        Set(kS1, 5, 2, row.s1);
        Run({.operation = 6,
             .alpha = row.alpha,
             .s0_x = 3,
             .s0_y = 1,
             .s1_x = 5,
             .s1_y = 2,
             .dest_x = 1});
        EXPECT_EQ(Get(kDest, 1, 0), row.expected)
            << "depth " << row.depth << " alpha " << row.alpha;
    }
}

TEST_F(BlockTransfer, RegistersReadBackAsSentAndOtherCodesChangeNothingElse) {
    Depth(1);
    Mark_Destination();
    // A full copy taken before the run, so that a write anywhere in RAM is noticed, not only one
    // in the destination.
    const DisplayRam ram_before = board.ram();
    // Each coordinate has its own value, so swapped fields would show, and a width of 300 needs
    // both bytes of its field.
    Transfer t{.operation = 9,
               .rop = 6,
               .alpha = 20,
               .foreground = 0xF81F,
               .background = 0x07E0,
               .width = 300,
               .height = 200,
               .s0_x = 1,
               .s0_y = 2,
               .s1_x = 3,
               .s1_y = 4,
               .dest_x = 5,
               .dest_y = 6};
    Run(t);
    EXPECT_TRUE(board.ram() == ram_before);

    ControllerSnapshot s;
    std::array<uint8_t, 37> bte{};
    // The decoders take values in register-list order: byte i is the register at entry i, so the
    // array sizes and lists must stay matched to the decoder called.
    for (size_t i = 0; i < bte.size(); ++i) bte[i] = board.reg(kRegisterList3[i]);
    Decode_Bte(bte, s);
    std::array<uint8_t, 44> display{};
    for (size_t i = 0; i < display.size(); ++i) display[i] = board.reg(kRegisterList1[i]);
    Decode_Display(display, s);
    EXPECT_EQ(s.s0_start_address, int32_t(kS0));
    EXPECT_EQ(s.s1_start_address, int32_t(kS1));
    EXPECT_EQ(s.dest_start_address, int32_t(kDest));
    EXPECT_EQ(s.s0_image_width, kWidth);
    EXPECT_EQ(s.dest_image_width, kWidth);
    EXPECT_EQ((std::array{s.s0_x, s.s0_y, s.s1_x, s.s1_y, s.dest_x, s.dest_y}),
              (std::array{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.rop_code, 6);
    EXPECT_EQ(s.bte_width, 300);
    EXPECT_EQ(s.bte_height, 200);
    EXPECT_EQ(s.alpha_level, 20);
    EXPECT_EQ((std::array{s.s0_depth_code, s.s1_depth_code, s.dest_depth_code}),
              (std::array{1, 1, 1}));
    EXPECT_EQ(s.foreground_colour, 0xF81F);
    EXPECT_EQ(s.background_colour, 0x07E0);
    // The operation code sits in the low four bits of this register, and it is kept even though it
    // drew nothing.
    EXPECT_EQ(board.reg(reg::kBteRop) & 0x0F, 9);

    // The three depth codes follow the canvas.
    Depth(0);
    Run(t);
    // The block is the same as before, 0xAA filler included; only the canvas depth changed, and
    // the whole register follows it to 0.
    EXPECT_EQ(board.reg(reg::kBteDepths), 0);
}

}  // namespace
}  // namespace zq::sim
