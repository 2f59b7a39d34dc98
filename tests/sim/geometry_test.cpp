/*
 * Draws figures on a simulated board and compares the pixels left in its RAM with expected ones.
 * Draw packs a figure code, a window, a colour and the points into the byte block that
 * Run_Geometry takes; Pixels and Drawn then read the canvas back through get_pixel. The Geometry
 * tests expect text pictures, single pixels or raw bytes, while the GeometryRules tests compute
 * the expected pixels from integer formulas. The board lives for a whole test, so a loop over
 * figures has to call Clear before each one, or earlier pixels would count as drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim/board.h"
#include "sim/registers.h"

namespace zq::sim {
namespace {

// Only the width reaches a canvas register. The height is just the number of rows that Pixels
// reads and that the default window covers.
constexpr int kWidth = 12, kHeight = 10;

// An active window; the whole small canvas unless a case narrows it.
struct Window {
    int x = 0, y = 0, w = kWidth, h = kHeight;
};

// A small canvas at address 0 whose pixels the cases spell out as text:
// '#' for a pixel that was drawn, '.' for one left black.
class Geometry : public testing::Test {
protected:
    // Depth 1 means two bytes per pixel. GeometryRules runs this first and then replaces the
    // width.
    void SetUp() override {
        board.set_reg32(reg::kCanvasStart, 0);
        board.set_reg16(reg::kCanvasWidth, kWidth);
        board.set_reg(reg::kCanvasDepth, 1);
    }

    // Takes the points as a flat list of 16-bit values whose meaning depends on the code. The
    // default colour sets every bit of a 16 bpp pixel, so a drawn pixel reads back as non-zero.
    void Draw(uint8_t code, const std::vector<int>& points, Window window = {},
              uint32_t colour = 0xFFFF) {
        std::vector<uint8_t> block(12);
        block[0] = code;
        const int window_values[4] = {window.x, window.y, window.w, window.h};
        for (int i = 0; i < 4; ++i) {
            // Each window value takes two bytes, high byte first: x goes to bytes 1 and 2, h to
            // bytes 7 and 8, which leaves byte 9 for the colour. A value of 500 becomes 0x01,
            // 0xF4.
            block[size_t(1 + 2 * i)] = uint8_t(window_values[i] >> 8);
            block[size_t(2 + 2 * i)] = uint8_t(window_values[i]);
        }
        block[9] = uint8_t(colour >> 16);
        block[10] = uint8_t(colour >> 8);
        block[11] = uint8_t(colour);
        // Points start at byte 12. Three values, as for a circle, end exactly at the 18-byte
        // minimum; fewer are padded with zeros, and a rounded rectangle's six values make 24
        // bytes.
        for (int p : points) {
            block.push_back(uint8_t(p >> 8));
            block.push_back(uint8_t(p));
        }
        while (block.size() < 18) block.push_back(0);
        // The block goes straight to the drawing code, without the load and start requests that a
        // USB transfer would need.
        Run_Geometry(board, block);
    }

    // Any non-zero pixel counts as drawn, whatever its colour, so colours are checked by other
    // tests. The canvas is looked up from the board at each pixel, so the picture follows the
    // current start, width and depth.
    std::string Pixels(int width = kWidth, int height = kHeight) const {
        std::string art;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                art += board.get_pixel(board.canvas(), x, y) ? '#' : '.';
            art += '\n';
        }
        return art;
    }

    // Only the start of the RAM is ever drawn into here; wiping the whole
    // RAM for each case would cost more than the drawing.
    void Clear() { std::fill_n(board.ram().begin(), 64 * 48 * 3, uint8_t(0)); }

    // The model with the least RAM, so each case starts quickly.
    SimulatedBoard board{Model::M5192};
};

// One figure with the picture it should leave on the 12 x 10 canvas, drawn with the default window
// and colour.
struct FigureCase {
    const char* name;
    uint8_t code;
    // Circles give centre and radius; ellipses and curves give centre, X radius and Y radius.
    // Rectangles give two opposite corners in either order, and rounded ones add the two radii.
    std::vector<int> points;
    // Must match the output of Pixels exactly: ten rows of twelve characters, each ending in a
    // newline.
    const char* pixels;
};

// Each figure outlined and filled on the small canvas, worked out by hand
// from the pixel rules.
const FigureCase kFigureCases[] = {
    {"shallow line, both ends drawn",
     0,
     {1, 1, 8, 4},
     "............\n"
     ".##.........\n"
     "...##.......\n"
     ".....##.....\n"
     ".......##...\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"steep line drawn upwards",
     0,
     {3, 8, 1, 0},
     ".#..........\n"
     ".#..........\n"
     ".#..........\n"
     "..#.........\n"
     "..#.........\n"
     "..#.........\n"
     "..#.........\n"
     "...#........\n"
     "...#........\n"
     "............\n"},
    {"line of one point",
     0,
     {5, 5, 5, 5},
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     ".....#......\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"triangle: its three edge lines",
     1,
     {1, 1, 10, 3, 3, 8},
     "............\n"
     ".###........\n"
     ".#..####....\n"
     "..#.....###.\n"
     "..#.....##..\n"
     "..#....#....\n"
     "..#...#.....\n"
     "...###......\n"
     "...#........\n"
     "............\n"},
    {"filled triangle: centres inside plus the edge lines",
     2,
     {1, 1, 10, 3, 3, 8},
     "............\n"
     ".###........\n"
     ".#######....\n"
     "..#########.\n"
     "..########..\n"
     "..######....\n"
     "..#####.....\n"
     "...###......\n"
     "...#........\n"
     "............\n"},
    {"filled triangle on one line",
     2,
     {1, 1, 6, 1, 11, 1},
     "............\n"
     ".###########\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"circle",
     3,
     {5, 4, 3},
     "............\n"
     ".....#......\n"
     "...##.##....\n"
     "...#...#....\n"
     "..#.....#...\n"
     "...#...#....\n"
     "...##.##....\n"
     ".....#......\n"
     "............\n"
     "............\n"},
    {"filled circle",
     4,
     {5, 4, 3},
     "............\n"
     ".....#......\n"
     "...#####....\n"
     "...#####....\n"
     "..#######...\n"
     "...#####....\n"
     "...#####....\n"
     ".....#......\n"
     "............\n"
     "............\n"},
    {"circle of radius 0",
     3,
     {5, 4, 0},
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     ".....#......\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"ellipse",
     5,
     {5, 4, 4, 2},
     "............\n"
     "............\n"
     ".....#......\n"
     "..###.###...\n"
     ".#.......#..\n"
     "..###.###...\n"
     ".....#......\n"
     "............\n"
     "............\n"
     "............\n"},
    {"filled ellipse",
     6,
     {5, 4, 4, 2},
     "............\n"
     "............\n"
     ".....#......\n"
     "..#######...\n"
     ".#########..\n"
     "..#######...\n"
     ".....#......\n"
     "............\n"
     "............\n"
     "............\n"},
    {"ellipse flattened by a Y radius of 0",
     5,
     {5, 4, 3, 0},
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "..#######...\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"lower-left curve",
     7,
     {5, 4, 4, 3},
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     ".#..........\n"
     "..#.........\n"
     "...##.......\n"
     ".....#......\n"
     "............\n"
     "............\n"},
    {"filled lower-left curve",
     8,
     {5, 4, 4, 3},
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     ".#####......\n"
     "..####......\n"
     "...###......\n"
     ".....#......\n"
     "............\n"
     "............\n"},
    {"upper-left curve",
     9,
     {5, 4, 4, 3},
     "............\n"
     ".....#......\n"
     "...##.......\n"
     "..#.........\n"
     ".#..........\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"filled upper-left curve",
     10,
     {5, 4, 4, 3},
     "............\n"
     ".....#......\n"
     "...###......\n"
     "..####......\n"
     ".#####......\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"upper-right curve",
     11,
     {5, 4, 4, 3},
     "............\n"
     ".....#......\n"
     "......##....\n"
     "........#...\n"
     ".........#..\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"filled upper-right curve",
     12,
     {5, 4, 4, 3},
     "............\n"
     ".....#......\n"
     ".....###....\n"
     ".....####...\n"
     ".....#####..\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     "............\n"},
    {"lower-right curve",
     13,
     {5, 4, 4, 3},
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     ".........#..\n"
     "........#...\n"
     "......##....\n"
     ".....#......\n"
     "............\n"
     "............\n"},
    {"filled lower-right curve",
     14,
     {5, 4, 4, 3},
     "............\n"
     "............\n"
     "............\n"
     "............\n"
     ".....#####..\n"
     ".....####...\n"
     ".....###....\n"
     ".....#......\n"
     "............\n"
     "............\n"},
    {"rectangle from its lower-right corner",
     15,
     {9, 6, 2, 1},
     "............\n"
     "..########..\n"
     "..#......#..\n"
     "..#......#..\n"
     "..#......#..\n"
     "..#......#..\n"
     "..########..\n"
     "............\n"
     "............\n"
     "............\n"},
    {"filled rectangle",
     16,
     {9, 6, 2, 1},
     "............\n"
     "..########..\n"
     "..########..\n"
     "..########..\n"
     "..########..\n"
     "..########..\n"
     "..########..\n"
     "............\n"
     "............\n"
     "............\n"},
    {"rounded rectangle",
     17,
     {1, 1, 10, 8, 3, 2},
     "............\n"
     "....####....\n"
     "..##....##..\n"
     ".#........#.\n"
     ".#........#.\n"
     ".#........#.\n"
     ".#........#.\n"
     "..##....##..\n"
     "....####....\n"
     "............\n"},
    {"filled rounded rectangle",
     18,
     {1, 1, 10, 8, 3, 2},
     "............\n"
     "....####....\n"
     "..########..\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     ".##########.\n"
     "..########..\n"
     "....####....\n"
     "............\n"},
};

TEST_F(Geometry, EachFigureDrawsItsPixels) {
    for (const FigureCase& c : kFigureCases) {
        SCOPED_TRACE(c.name);
        Clear();
        Draw(c.code, c.points);
        EXPECT_EQ(Pixels(), c.pixels);
    }
}

TEST_F(Geometry, ClippingKeepsTheWholeFiguresOutline) {
    // Only the window's part of the circle: the cut does not become an edge.
    Draw(3, {5, 4, 3}, Window{0, 2, 6, 5});
    // The window covers x 0 to 5 and y 2 to 6. Column 5 stays blank in all of those rows; if the
    // disc were cut first and outlined afterwards, its pixels there would have lost their
    // right-hand neighbours and become an edge.
    EXPECT_EQ(Pixels(),
              "............\n"
              "............\n"
              "...##.......\n"
              "...#........\n"
              "..#.........\n"
              "...#........\n"
              "...##.......\n"
              "............\n"
              "............\n"
              "............\n");
}

TEST_F(Geometry, FilledFigureStopsAtTheActiveWindow) {
    // The window starts at (2, 3) and is 5 x 4, so the pixels kept are x 2 to 6 and y 3 to 6,
    // although the rectangle covers the whole canvas.
    Draw(16, {0, 0, 11, 9}, Window{2, 3, 5, 4});
    EXPECT_EQ(Pixels(),
              "............\n"
              "............\n"
              "............\n"
              "..#####.....\n"
              "..#####.....\n"
              "..#####.....\n"
              "..#####.....\n"
              "............\n"
              "............\n"
              "............\n");
}

TEST_F(Geometry, RowsEndAtTheCanvasWidthInsteadOfWrapping) {
    // The window is wider than the 12-pixel canvas: x 12..15 would be the
    // start of the next row in memory.
    Draw(16, {8, 1, 15, 1}, Window{0, 0, 100, 100});
    EXPECT_EQ(Pixels(),
              "............\n"
              "........####\n"
              "............\n"
              "............\n"
              "............\n"
              "............\n"
              "............\n"
              "............\n"
              "............\n"
              "............\n");
}

TEST_F(Geometry, BlockSetsTheActiveWindowAndForeground) {
    // The line lies wholly outside the window, so this checks the registers apart from any
    // drawing. All four window values differ, which would expose two of them being swapped.
    Draw(0, {500, 500, 600, 600}, Window{2, 3, 5, 4}, 0x00F81F);
    const Rect w = board.active_window();
    EXPECT_EQ(w.x, 2);
    EXPECT_EQ(w.y, 3);
    EXPECT_EQ(w.w, 5);
    EXPECT_EQ(w.h, 4);
    EXPECT_EQ(board.foreground(), 0xF81Fu);
}

// The expected bytes also cover the pixels on both sides of the dot, so a write of the wrong size
// or at the wrong offset shows up.
struct DepthCase {
    int depth;
    uint32_t colour;           // the block's 24 colour bits
    std::vector<uint8_t> ram;  // the first pixels' bytes after a dot at x = 1
};

TEST_F(Geometry, PixelsAreStoredInTheCanvasDepth) {
    const DepthCase cases[] = {
        {0, 0x0000E3, {0x00, 0xE3, 0x00}},
        {1, 0x00F81F, {0x00, 0x00, 0x1F, 0xF8, 0x00, 0x00}},  // low byte first
        {2, 0x123456, {0, 0, 0, 0x56, 0x34, 0x12, 0, 0, 0}},  // blue, green, red
        // A colour wider than the pixel keeps only the pixel's bits.
        {1, 0xABF81F, {0x00, 0x00, 0x1F, 0xF8, 0x00, 0x00}},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        Clear();
        // The depth has to be set before drawing because it decides both the bytes per pixel and
        // the dot's address: x = 1 is byte 1 at depth 0, byte 2 at depth 1 and byte 3 at depth 2.
        board.set_reg(reg::kCanvasDepth, uint8_t(c.depth));
        // A line whose two ends are the same point draws exactly one pixel.
        Draw(0, {1, 0, 1, 0}, Window{}, c.colour);
        const std::vector<uint8_t> start(board.ram().begin(),
                                         board.ram().begin() + std::ptrdiff_t(c.ram.size()));
        EXPECT_EQ(start, c.ram);
    }
}

TEST_F(Geometry, PixelsPastTheEndOfTheRamAreDropped) {
    // A canvas whose first row and a half fit in the RAM.
    const uint32_t size = uint32_t(board.ram().size());
    // Room for 18 pixels of two bytes: the 12 of the first row and 6 of the second. The rest of
    // the rectangle would lie past the RAM.
    board.set_reg32(reg::kCanvasStart, size - 18 * 2);
    Draw(16, {0, 0, 11, 9});
    // The byte just before the canvas must stay untouched, while all 36 bytes after it take the
    // white colour, up to the last byte of the RAM.
    EXPECT_EQ(board.ram()[size - 18 * 2 - 1], 0);
    for (uint32_t at = size - 18 * 2; at < size; ++at) EXPECT_EQ(board.ram()[at], 0xFF) << at;
}

TEST_F(Geometry, HugeFiguresAreCutToTheWindow) {
    // The full panel canvas of a reset board, and radii at the top of the
    // 16-bit range: only the window's pixels are visited.
    board.reset();
    // Read after the reset, which replaces the small canvas from SetUp with the board's own start,
    // width and depth.
    const Picture canvas = board.canvas();
    const Window panel{0, 0, board.panel_width(), board.panel_height()};
    const int right = panel.w - 1, bottom = panel.h - 1;
    // The ellipse touches the top and left sides of its bounding box far from the panel, which
    // sits in the box's empty corner. With both radii at 65535, rx * rx * ry * ry is just under
    // 2^64, more than a signed 64-bit integer holds, so this case matters for any change to the
    // arithmetic.
    Draw(5, {65535, 65535, 65535, 65535}, panel);
    EXPECT_EQ(board.get_pixel(canvas, right, bottom), 0u);
    // The centre is the panel's first pixel and the radius far exceeds the panel, so both opposite
    // corners must be filled.
    Draw(4, {0, 0, 65535}, panel);
    EXPECT_EQ(board.get_pixel(canvas, right, bottom), 0xFFFFu);
    EXPECT_EQ(board.get_pixel(canvas, 0, 0), 0xFFFFu);
}

TEST_F(Geometry, ShortBlockOrUnknownCodeDrawsNothingStray) {
    // A triangle code in an 18-byte block: the third point reads as (0, 0).
    Draw(1, {4, 0, 4, 3});
    // The edges run down column 4, back along the diagonal to (0, 0) and across row 0. Only the 6
    // x 4 corner around them is compared.
    EXPECT_EQ(Pixels(6, 4),
              "#####.\n"
              ".##.#.\n"
              "...##.\n"
              "....#.\n");

    Clear();
    // Code 19 is one above the highest figure code in the table, 18.
    Draw(19, {1, 1, 5, 5}, Window{1, 1, 3, 3});
    std::string blank;
    for (int y = 0; y < kHeight; ++y) blank += std::string(kWidth, '.') + "\n";
    EXPECT_EQ(Pixels(), blank);
    // The triangle before it left the window's x at 0, so a 1 here can only come from this block.
    EXPECT_EQ(board.active_window().x, 1);  // the registers still took the block
}

// Larger figures checked pixel by pixel against the rules as written, on a
// canvas big enough that no figure touches its border.
class GeometryRules : public Geometry {
protected:
    // Clear wipes 64 * 48 * 3 bytes, enough for this canvas at up to three bytes per pixel. A
    // larger canvas needs a larger Clear, or pixels of one figure would leak into the next.
    static constexpr int kW = 64, kH = 48;
    // The base must run first, since it sets the width to 12; the wider value then replaces it
    // while start and depth stay.
    void SetUp() override {
        Geometry::SetUp();
        board.set_reg16(reg::kCanvasWidth, kW);
    }
    using Set = std::vector<std::vector<bool>>;
    // Wipes the canvas, draws with a window over all of it and returns what was drawn as a grid
    // indexed by row, then column. It can be compared directly with the grids from Where and
    // Border.
    Set Drawn(uint8_t code, const std::vector<int>& points) {
        Clear();
        Draw(code, points, Window{0, 0, kW, kH});
        Set set(kH, std::vector<bool>(kW));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                set[size_t(y)][size_t(x)] = board.get_pixel(board.canvas(), x, y) != 0;
        return set;
    }
    // Builds the expected grid by asking the rule about each pixel on its own. Coordinates are
    // passed as 64-bit values, so the products in the rules are computed in 64 bits.
    template <typename Rule>
    static Set Where(Rule rule) {
        Set set(kH, std::vector<bool>(kW));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) set[size_t(y)][size_t(x)] = rule(int64_t(x), int64_t(y));
        return set;
    }
    // A filled pixel belongs to the outline when at least one of its four side neighbours is not
    // filled; diagonal neighbours do not count. For a circle of radius 3, the pixel at (0, -2)
    // from the centre has all four neighbours and is left out, while (-1, -2) lacks the one above,
    // as 1 + 9 > 9, and is kept.
    static Set Border(const Set& filled) {
        return Where([&](int64_t x, int64_t y) {
            auto in = [&](int64_t px, int64_t py) {
                // The range checks must come before the lookup: a neighbour of a border pixel can
                // be at -1 or one past the end, and counts as not filled.
                return px >= 0 && py >= 0 && px < kW && py < kH && filled[size_t(py)][size_t(px)];
            };
            return in(x, y) && !(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1));
        });
    }
};

TEST_F(GeometryRules, EllipsesFollowTheInequality) {
    // Mixes equal, tall, wide and nearly flat radii. Around the centre (31, 23) the largest reach
    // x 1 to 61 and y 3 to 43, which keeps them off the canvas border.
    const int radii[][2] = {{1, 1}, {2, 5}, {7, 3}, {10, 10}, {20, 13}, {13, 20}, {30, 1}};
    for (const auto& r : radii) {
        const int64_t rx = r[0], ry = r[1], cx = 31, cy = 23;
        SCOPED_TRACE(std::to_string(rx) + " x " + std::to_string(ry));
        const Set filled = Where([&](int64_t x, int64_t y) {
            const int64_t dx = x - cx, dy = y - cy;
            // The ellipse equation multiplied through by both squared radii, so no division or
            // rounding enters. With radii 2 and 5, offset (1, 4) gives 25 + 64 = 89 <= 100 and is
            // inside, while (1, 5) gives 125 and is outside.
            return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
        });
        EXPECT_EQ(Drawn(6, {int(cx), int(cy), int(rx), int(ry)}), filled);
        EXPECT_EQ(Drawn(5, {int(cx), int(cy), int(rx), int(ry)}), Border(filled));
        // Circle codes carry a single radius, so they are comparable only where both radii match;
        // they must then give the same pixels as the ellipse codes.
        if (rx == ry) {
            EXPECT_EQ(Drawn(4, {int(cx), int(cy), int(rx)}), filled);
            EXPECT_EQ(Drawn(3, {int(cx), int(cy), int(rx)}), Border(filled));
        }
        // Each quarter: the ellipse's own pixels in its quadrant, centre row
        // and column included.
        const struct {
            uint8_t code;
            // Signs of the quadrant's direction from the centre. Y grows downwards, so code 7 with
            // -1, 1 is the lower left.
            int sx, sy;
        } quarters[] = {{7, -1, 1}, {9, -1, -1}, {11, 1, -1}, {13, 1, 1}};
        // Taken from the whole ellipse before it is divided, so the straight cuts through the
        // centre do not appear in a quarter's outline.
        const Set outline = Border(filled);
        for (const auto& q : quarters) {
            auto in_quadrant = [&](int64_t x, int64_t y) {
                // Zero passes for either sign, which is why neighbouring quarters share the centre
                // row or column.
                return (x - cx) * q.sx >= 0 && (y - cy) * q.sy >= 0;
            };
            EXPECT_EQ(Drawn(q.code, {int(cx), int(cy), int(rx), int(ry)}),
                      Where([&](int64_t x, int64_t y) {
                          return in_quadrant(x, y) && outline[size_t(y)][size_t(x)];
                      }))
                << "code " << int(q.code);
            // The filled form of each quarter is the outline code plus one, such as 8 for 7.
            EXPECT_EQ(Drawn(uint8_t(q.code + 1), {int(cx), int(cy), int(rx), int(ry)}),
                      Where([&](int64_t x, int64_t y) {
                          return in_quadrant(x, y) && filled[size_t(y)][size_t(x)];
                      }))
                << "code " << int(q.code + 1);
        }
    }
}

TEST_F(GeometryRules, RoundedRectanglesLoseTheirCornersOutsideTheEllipses) {
    const int rects[][6] = {
        {3, 3, 40, 30, 5, 4},   {3, 3, 40, 30, 1, 1},
        {40, 30, 3, 3, 7, 2},    // given from the lower-right corner
        {10, 5, 20, 40, 6, 10},  // corner squares overlap across the width
        {3, 3, 50, 12, 4, 6},    // and across the height
    };
    for (const auto& r : rects) {
        // Sorts the corners for the formula alone; the figure is still drawn with them in their
        // given order, so the drawing has to cope with reversed corners.
        const int64_t x0 = std::min(r[0], r[2]), x1 = std::max(r[0], r[2]);
        const int64_t y0 = std::min(r[1], r[3]), y1 = std::max(r[1], r[3]);
        const int64_t rx = r[4], ry = r[5];
        SCOPED_TRACE(std::to_string(r[0]) + "," + std::to_string(r[1]) + " radii " +
                     std::to_string(rx) + "," + std::to_string(ry));
        // Rejects a pixel only if it lies in the corner square and outside that corner's ellipse.
        // For the first rectangle the upper-left centre is (8, 7): pixel (5, 4) gives 144 + 225 =
        // 369 <= 400 and stays, while (3, 3) gives 800 and goes.
        auto corner_keeps = [&](int64_t x, int64_t y, int64_t cx, int64_t cy, bool in_square) {
            const int64_t dx = x - cx, dy = y - cy;
            return !in_square || dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
        };
        const Set filled = Where([&](int64_t x, int64_t y) {
            if (x < x0 || x > x1 || y < y0 || y > y1) return false;
            // The comparisons are strict, so the row and column through an ellipse's centre are
            // outside the square. In the rectangle from x 10 to 20 with X radius 6, left covers 10
            // to 15 and right 15 to 20, so column 15 is in both.
            const bool left = x<x0 + rx, right = x> x1 - rx;
            const bool top = y<y0 + ry, bottom = y> y1 - ry;
            // Where squares overlap, a pixel has to satisfy the ellipse of each corner it falls
            // in, so all four tests are joined.
            return corner_keeps(x, y, x0 + rx, y0 + ry, left && top) &&
                   corner_keeps(x, y, x1 - rx, y0 + ry, right && top) &&
                   corner_keeps(x, y, x0 + rx, y1 - ry, left && bottom) &&
                   corner_keeps(x, y, x1 - rx, y1 - ry, right && bottom);
        });
        EXPECT_EQ(Drawn(18, {r[0], r[1], r[2], r[3], r[4], r[5]}), filled);
        EXPECT_EQ(Drawn(17, {r[0], r[1], r[2], r[3], r[4], r[5]}), Border(filled));
    }
}

TEST_F(GeometryRules, FilledTrianglesAreTheirInsideAndTheirEdges) {
    const int triangles[][6] = {{5, 5, 60, 20, 20, 45},
                                {60, 2, 2, 40, 50, 46},
                                {30, 2, 31, 45, 32, 3},
                                {2, 2, 62, 3, 3, 4}};
    for (const auto& t : triangles) {
        SCOPED_TRACE(std::to_string(t[0]) + "," + std::to_string(t[1]));
        // The outline comes from the board itself, so this test checks the fill relative to the
        // edge lines, not the lines themselves.
        const Set edges = Drawn(1, {t[0], t[1], t[2], t[3], t[4], t[5]});
        // Twice the signed area; only its sign is used, to tell which way round the corners are
        // given. The first triangle gives 55 * 40 - 15 * 15 = 1975, the second -2172.
        const int64_t area =
            int64_t(t[2] - t[0]) * (t[5] - t[1]) - int64_t(t[3] - t[1]) * (t[4] - t[0]);
        auto side = [&](int ax, int ay, int bx, int by, int64_t x, int64_t y) {
            // The cross product tells on which side of the line from a to b a pixel lies.
            // Multiplying by the sign of the area makes the inside non-negative for either corner
            // order, and zero keeps pixels exactly on the line.
            return ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) * (area > 0 ? 1 : -1) >= 0;
        };
        EXPECT_EQ(Drawn(2, {t[0], t[1], t[2], t[3], t[4], t[5]}), Where([&](int64_t x, int64_t y) {
                      // The edges are added because a line's rounded pixels can lie just outside
                      // the exact triangle. In the table's triangle (1, 1), (10, 3), (3, 8), pixel
                      // (2, 1) is drawn by the first edge although its side value is -2.
                      return edges[size_t(y)][size_t(x)] || (side(t[0], t[1], t[2], t[3], x, y) &&
                                                             side(t[2], t[3], t[4], t[5], x, y) &&
                                                             side(t[4], t[5], t[0], t[1], x, y));
                  }));
    }
}

}  // namespace
}  // namespace zq::sim
