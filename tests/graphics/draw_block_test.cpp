/*
 * Checks the code that turns a figure, its fill choice and its numbers into a byte block, a
 * three-line listing and a one-line description. A DrawValues, often from Page_Defaults, goes into
 * Lay_Block and Listing, and the results are compared with literal hex and text, so the expected
 * side does not lean on the code under test. The figure table pins the default values of each
 * figure; the single tests after it cover truncation, colour text, the fill list and the rule for
 * rounded corners. The tests share no changing state, so their order does not matter.
 */
#include "graphics/draw_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "link/trace.h"
#include "tests/graphics/page_defaults.h"

namespace zq::draw {
namespace {

using test::Page_Defaults;

// Block layout: byte 0 is the figure code, bytes 1-8 the window x, y, width and height, bytes 9-11
// the colour, and the points start at byte 12. Numbers take two bytes each, high byte first, so
// 0400 is the width 1024.
struct FigureRow {
    Figure figure;
    bool fill;
    const char* block;  // the whole block, window and colour included
    const char* shape_line;
};

// Colour 0x123456 so that the order of the three colour bytes shows.
constexpr const char* kColourText = "0x123456";
// Apart from the line, a figure has two neighbouring codes, odd for the outline and even for the
// fill: the circle has 03 and 04. The points in the block and in the shape line are the same
// numbers, so 00af00af00a5 is 175,175,165.
const FigureRow kFigureRows[] = {
    {Figure::Line, false,
     "00"
     "0000000004000300"
     "123456"
     "0064006400fa00fa",
     "Draw_Line(0x123456,100,100,250,250);"},
    // The line has no filled form: "Fill" changes neither code nor routine.
    {Figure::Line, true,
     "00"
     "0000000004000300"
     "123456"
     "0064006400fa00fa",
     "Draw_Line(0x123456,100,100,250,250);"},
    {Figure::Triangle, false,
     "01"
     "0000000004000300"
     "123456"
     "00960064006400fa00fa00fa",
     "Draw_Triangle(0x123456,150,100,100,250,250,250);"},
    {Figure::Triangle, true,
     "02"
     "0000000004000300"
     "123456"
     "00960064006400fa00fa00fa",
     "Draw_Triangle_Fill(0x123456,150,100,100,250,250,250);"},
    {Figure::Circle, false,
     "03"
     "0000000004000300"
     "123456"
     "00af00af00a5",
     "Draw_Circle(0x123456,175,175,165);"},
    {Figure::Circle, true,
     "04"
     "0000000004000300"
     "123456"
     "00af00af00a5",
     "Draw_Circle_Fill(0x123456,175,175,165);"},
    {Figure::Ellipse, false,
     "05"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Ellipse(0x123456,175,175,165,125);"},
    {Figure::Ellipse, true,
     "06"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Ellipse_Fill(0x123456,175,175,165,125);"},
    {Figure::CurveLowerLeft, false,
     "07"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Left_Down_Curve(0x123456,175,175,165,125);"},
    {Figure::CurveLowerLeft, true,
     "08"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Left_Down_Curve_Fill(0x123456,175,175,165,125);"},
    {Figure::CurveUpperLeft, false,
     "09"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Left_Up_Curve(0x123456,175,175,165,125);"},
    {Figure::CurveUpperLeft, true,
     "0a"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Left_Up_Curve_Fill(0x123456,175,175,165,125);"},
    {Figure::CurveUpperRight, false,
     "0b"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Right_Up_Curve(0x123456,175,175,165,125);"},
    {Figure::CurveUpperRight, true,
     "0c"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Right_Up_Curve_Fill(0x123456,175,175,165,125);"},
    {Figure::CurveLowerRight, false,
     "0d"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Right_Down_Curve(0x123456,175,175,165,125);"},
    {Figure::CurveLowerRight, true,
     "0e"
     "0000000004000300"
     "123456"
     "00af00af00a5007d",
     "Draw_Right_Down_Curve_Fill(0x123456,175,175,165,125);"},
    {Figure::Square, false,
     "0f"
     "0000000004000300"
     "123456"
     "0064006400fa00c8",
     "Draw_Square(0x123456,100,100,250,200);"},
    {Figure::Square, true,
     "10"
     "0000000004000300"
     "123456"
     "0064006400fa00c8",
     "Draw_Square_Fill(0x123456,100,100,250,200);"},
    {Figure::CircleSquare, false,
     "11"
     "0000000004000300"
     "123456"
     "0064006400fa00c800190019",
     "Draw_Circle_Square(0x123456,100,100,250,200,25,25);"},
    {Figure::CircleSquare, true,
     "12"
     "0000000004000300"
     "123456"
     "0064006400fa00c800190019",
     "Draw_Circle_Square_Fill(0x123456,100,100,250,200,25,25);"},
};

class FigureTable : public testing::TestWithParam<FigureRow> {};

TEST_P(FigureTable, DefaultsGiveTheBlockAndListing) {
    const FigureRow& row = GetParam();
    // The longest block in the table is 24 bytes: 12 before the points and six points of two
    // bytes.
    uint8_t buffer[64];
    const int length = Lay_Block(row.figure, row.fill, Page_Defaults(row.figure, 0x123456), buffer);
    // The expected text holds two hex digits per byte, so a 20-byte line block is 40 characters.
    EXPECT_EQ(length * 2, int(std::string(row.block).size()));
    EXPECT_EQ(hex_bytes(buffer, length), row.block);
    EXPECT_EQ(Shape_Code(row.figure, row.fill), buffer[0]);

    // The colour goes in twice, as a number inside the values and as text; the listing prints the
    // text.
    const auto listing =
        Listing(row.figure, row.fill, Page_Defaults(row.figure, 0x123456), kColourText);
    EXPECT_EQ(listing[0], "Active_Window_XY(0,0);");
    EXPECT_EQ(listing[1], "Active_Window_WH(1024,768);");
    EXPECT_EQ(listing[2], row.shape_line);
}

INSTANTIATE_TEST_SUITE_P(EveryFigureAndFill, FigureTable, testing::ValuesIn(kFigureRows),
                         [](const testing::TestParamInfo<FigureRow>& row) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the space in a caption like "Circle Square" has
                             // to go. The cast keeps isalnum defined for characters with a
                             // negative value.
                             std::string name = Info(row.param.figure).caption;
                             std::erase_if(name, [](char c) { return !std::isalnum(uint8_t(c)); });
                             // The suffix keeps the two rows of one figure apart, since names
                             // within a suite must be unique.
                             return name + (row.param.fill ? "Fill" : "NonFill");
                         });

TEST(DrawBlock, BlockLeavesTheBufferPastItsLengthAlone) {
    // The transfer buffer is never cleared: a short block must not wipe what
    // a longer one left behind.
    uint8_t buffer[64];
    // A non-zero filler makes stray zeros past the block visible as well as stray data.
    std::fill(std::begin(buffer), std::end(buffer), uint8_t(0xEE));
    // 1 code byte, 8 for the window, 3 for the colour and 3 points of 2 bytes make 18. The assert
    // stops here on another length, because the loop below starts at that byte.
    ASSERT_EQ(Lay_Block(Figure::Circle, false, Page_Defaults(Figure::Circle, 0), buffer), 18);
    for (int i = 18; i < 64; ++i) EXPECT_EQ(buffer[i], 0xEE) << "byte " << i;
}

TEST(DrawBlock, NumbersGoInAsLow16BitsAndPrintAsConverted) {
    DrawValues v = Page_Defaults(Figure::Line, 0);
    v.window_x = -1;            // typed as 0xFFFFFFFF
    v.window_height = 0x10000;  // 65536 wraps to 0 in the block
    v.points[0] = 70000;        // 70000 - 65536 = 4464 = 0x1170
    v.points[1] = -1;
    v.colour = 0x1FFFFFF;  // bits 31-24 dropped
    uint8_t buffer[64];
    ASSERT_EQ(Lay_Block(Figure::Line, false, v, buffer), 20);
    EXPECT_EQ(hex_bytes(buffer, 20),
              "00"
              "ffff000004000000"
              "ffffff"
              "1170ffff00fa00fa");

    // Window numbers print as unsigned and points as signed, so the same -1 reads 4294967295 in
    // the first line and -1 in the third. Nothing is cut to 16 bits here, unlike in the block.
    const auto listing = Listing(Figure::Line, false, v, "0x1FFFFFF");
    EXPECT_EQ(listing[0], "Active_Window_XY(4294967295,0);");
    EXPECT_EQ(listing[1], "Active_Window_WH(1024,65536);");
    EXPECT_EQ(listing[2], "Draw_Line(0x1FFFFFF,70000,-1,250,250);");
}

TEST(DrawBlock, DescriptionNamesTheFigureAndItsPoints) {
    const struct {
        Figure figure;
        bool fill;
        std::vector<int32_t> points;
        const char* text;
    } cases[] = {
        {Figure::Line, true, {100, 100, 250, 250}, "Line: Line Start 100,100 Line End 250,250"},
        {Figure::Circle, true, {175, 175, 165}, "Circle, filled: Center 175,175 Radius 165"},
        {Figure::CircleSquare,
         false,
         {100, 100, 250, 200, 25, 30},
         "Circle Square: Start 100,100 End 250,200 Circle X Radius 25 Circle Y Radius 30"},
    };
    // The line is passed as filled, yet its text has no ", filled", as it has no filled form. The
    // two radii of the last case differ so that swapping them would show.
    for (const auto& c : cases) {
        DrawValues v;
        std::copy(c.points.begin(), c.points.end(), v.points.begin());
        EXPECT_EQ(Describe(c.figure, c.fill, v), c.text);
    }
}

TEST(DrawBlock, ColourPrintsAsTypedNotAsConverted) {
    const auto listing =
        Listing(Figure::Circle, true, Page_Defaults(Figure::Circle, 0xF800), "0xf800");
    EXPECT_EQ(listing[2], "Draw_Circle_Fill(0xf800,175,175,165);");
}

TEST(DrawBlock, FillListCountsAsNonFillOnlyOnItsFirstItem) {
    // Index 0 is the "Non fill" item; any other index, even -1, counts as filled.
    EXPECT_FALSE(Fill_Chosen(0));
    EXPECT_TRUE(Fill_Chosen(1));
    EXPECT_TRUE(Fill_Chosen(-1));  // nothing selected
}

struct CornerRow {
    int32_t start_x, start_y, end_x, end_y, radius_x, radius_y;
    bool fits;
};

// On each axis, end minus start must be strictly greater than twice the radius plus one. With
// radius 25 the limit is 51, so a width of 52 passes and 51 does not.
TEST(DrawBlock, CircleSquareCornersMustLeaveStraightSides) {
    // The last two rows need arithmetic wider than 32 bits. Twice INT32_MAX plus one would wrap to
    // -1, and a width of 1000 would then pass; INT32_MAX minus INT32_MIN would also wrap to -1,
    // and a valid width would fail.
    const CornerRow rows[] = {
        {100, 100, 250, 200, 25, 25, true},   // the defaults
        {100, 100, 150, 200, 25, 25, false},  // 51 > 50
        {100, 100, 151, 200, 25, 25, false},  // 51 = 51 is not enough
        {100, 100, 152, 200, 25, 25, true},
        {100, 100, 250, 151, 25, 25, false},  // the height fails alone
        {250, 100, 100, 200, 0, 0, false},    // end left of start: a negative width
        {100, 250, 250, 100, 0, 0, false},
        {0, 0, 2, 2, 0, 0, true},
        {0, 0, 1, 2, 0, 0, false},
        // Radii at the top of the range must not wrap round to negatives.
        {0, 0, 1000, 1000, INT32_MAX, 0, false},
        {INT32_MIN, 0, INT32_MAX, 1000, 5, 5, true},
    };
    for (const CornerRow& r : rows) {
        DrawValues v;
        v.points = {r.start_x, r.start_y, r.end_x, r.end_y, r.radius_x, r.radius_y};
        // The rows share one check, so the message has to say which row failed.
        EXPECT_EQ(Corners_Fit(v), r.fits)
            << r.start_x << "," << r.start_y << " - " << r.end_x << "," << r.end_y << " radii "
            << r.radius_x << "," << r.radius_y;
    }
}

}  // namespace
}  // namespace zq::draw
