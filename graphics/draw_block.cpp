/*
 * Turns the converted values of one drawing run into the bytes of its block, the lines of its
 * listing and a one-line description. All three are driven by the kFigures table, reached through
 * Info, so a figure's codes, length, routine names and fields are set in one place. The functions
 * keep no state between calls. Corners_Fit stands apart: Lay_Block does not call it, so a caller
 * that wants the check has to make it first.
 */
#include "graphics/draw_block.h"

#include <string_view>

#include "fields/value_rules.h"
#include "link/block_bytes.h"

namespace zq::draw {

namespace {

// Every ellipse page offers the same four fields under its own edit numbers.
constexpr std::array<ShapeField, kMaxShapeFields> Ellipse_Fields(int first) {
    // The two empty entries have null labels, so loops must stop at field_count. A first of 21
    // gives edits 21 to 24.
    return {{{first, "Center", "X", "175"},
             {first + 1, "Center", "Y", "175"},
             {first + 2, "X Radius", "", "165"},
             {first + 3, "Y Radius", "", "125"},
             {},
             {}}};
}

// Rows must stay in the order of the Figure enum, because Info uses the enum value as the index.
// Each block_length equals 12 + 2 x field_count: 20 for the line's four fields, 18 for the
// circle's three.
constexpr std::array<FigureInfo, kFigureCount> kFigures{{
    {Figure::Line,
     "Line",
     1,
     2,
     0,
     0,
     20,
     "Draw_Line(",
     "Draw_Line(",
     {{{5, "Line Start", "X", "100"},
       {6, "Line Start", "Y", "100"},
       {7, "Line End", "X", "250"},
       {8, "Line End", "Y", "250"},
       {},
       {}}},
     4},
    {Figure::Triangle,
     "Triangle",
     2,
     3,
     1,
     2,
     24,
     "Draw_Triangle(",
     "Draw_Triangle_Fill(",
     {{{12, "Point 1", "X", "150"},
       {13, "Point 1", "Y", "100"},
       {14, "Point 2", "X", "100"},
       {15, "Point 2", "Y", "250"},
       {16, "Point 3", "X", "250"},
       {17, "Point 3", "Y", "250"}}},
     6},
    {Figure::Circle,
     "Circle",
     3,
     5,
     3,
     4,
     18,
     "Draw_Circle(",
     "Draw_Circle_Fill(",
     {{{18, "Center", "X", "175"},
       {19, "Center", "Y", "175"},
       {20, "Radius", "", "165"},
       {},
       {},
       {}}},
     3},
    {Figure::Ellipse, "Ellipse", 4, 7, 5, 6, 20, "Draw_Ellipse(", "Draw_Ellipse_Fill(",
     Ellipse_Fields(21), 4},
    {Figure::CurveLowerLeft, "Ellipse Curve (LL)", 5, 9, 7, 8, 20, "Draw_Left_Down_Curve(",
     "Draw_Left_Down_Curve_Fill(", Ellipse_Fields(25), 4},
    {Figure::CurveUpperLeft, "Ellipse Curve (UL)", 6, 11, 9, 10, 20, "Draw_Left_Up_Curve(",
     "Draw_Left_Up_Curve_Fill(", Ellipse_Fields(29), 4},
    {Figure::CurveUpperRight, "Ellipse Curve (UR)", 7, 13, 11, 12, 20, "Draw_Right_Up_Curve(",
     "Draw_Right_Up_Curve_Fill(", Ellipse_Fields(33), 4},
    {Figure::CurveLowerRight, "Ellipse Curve (LR)", 8, 15, 13, 14, 20, "Draw_Right_Down_Curve(",
     "Draw_Right_Down_Curve_Fill(", Ellipse_Fields(37), 4},
    {Figure::Square,
     "Square",
     9,
     17,
     15,
     16,
     20,
     "Draw_Square(",
     "Draw_Square_Fill(",
     {{{41, "Start", "X", "100"},
       {42, "Start", "Y", "100"},
       {43, "End", "X", "250"},
       {44, "End", "Y", "200"},
       {},
       {}}},
     4},
    {Figure::CircleSquare,
     "Circle Square",
     10,
     19,
     17,
     18,
     24,
     "Draw_Circle_Square(",
     "Draw_Circle_Square_Fill(",
     {{{45, "Start", "X", "100"},
       {46, "Start", "Y", "100"},
       {47, "End", "X", "250"},
       {48, "End", "Y", "200"},
       {49, "Circle X Radius", "", "25"},
       {50, "Circle Y Radius", "", "25"}}},
     6},
}};

// A negative value prints as its 32-bit wraparound: -1 becomes 4294967295.
std::string Unsigned(int32_t value) {
    return std::to_string(static_cast<uint32_t>(value));
}

}  // namespace

const std::array<FigureInfo, kFigureCount>& Figures() {
    return kFigures;
}

// The index is not range-checked, so figure must be one of the named enumerators.
const FigureInfo& Info(Figure figure) {
    return kFigures[static_cast<size_t>(figure)];
}

uint8_t Shape_Code(Figure figure, bool fill) {
    const FigureInfo& info = Info(figure);
    return fill ? info.fill_code : info.outline_code;
}

// Byte 0 holds the shape code, bytes 1 to 8 the four window numbers, bytes 9 to 11 the colour, and
// the points follow from byte 12.
int Lay_Block(Figure figure, bool fill, const DrawValues& v, uint8_t* out) {
    const FigureInfo& info = Info(figure);
    out[0] = Shape_Code(figure, fill);
    Put_Be16(out + 1, v.window_x);
    Put_Be16(out + 3, v.window_y);
    Put_Be16(out + 5, v.window_width);
    Put_Be16(out + 7, v.window_height);
    Pack_Colour(static_cast<uint32_t>(v.colour), out + 9);
    // Two bytes per field: the line's fourth value lands in bytes 18 and 19, which ends its block
    // at length 20.
    for (int i = 0; i < info.field_count; ++i) Put_Be16(out + 12 + 2 * i, v.points[size_t(i)]);
    return info.block_length;
}

// The colour comes from colour_text, not v.colour, so the caller must pass the text that belongs
// to these values. A line at its default points ends in ",100,100,250,250);" after that text.
std::array<std::string, 3> Listing(Figure figure, bool fill, const DrawValues& v,
                                   const std::string& colour_text) {
    const FigureInfo& info = Info(figure);
    std::string shape = fill ? info.fill_routine : info.routine;
    shape += colour_text;
    for (int i = 0; i < info.field_count; ++i) shape += "," + std::to_string(v.points[size_t(i)]);
    shape += ");";
    return {"Active_Window_XY(" + Unsigned(v.window_x) + "," + Unsigned(v.window_y) + ");",
            "Active_Window_WH(" + Unsigned(v.window_width) + "," + Unsigned(v.window_height) + ");",
            shape};
}

std::string Describe(Figure figure, bool fill, const DrawValues& v) {
    const FigureInfo& info = Info(figure);
    std::string text = info.caption;
    // The line has one code for both forms, so it is not called filled even when fill is set.
    if (fill && info.fill_code != info.outline_code) text += ", filled";
    text += ":";
    const auto fields = info.shape_fields();
    // For the circle's defaults, the Y entry shares the label "Center" with the X before it and
    // only adds ",175", giving "Circle: Center 175,175 Radius 165".
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string value = std::to_string(v.points[i]);
        // An X and the Y after it under one label read as one point.
        if (i > 0 && std::string_view(fields[i].axis) == "Y" &&
            std::string_view(fields[i - 1].label) == fields[i].label) {
            text += "," + value;
            continue;
        }
        text += std::string(" ") + fields[i].label + " " + value;
    }
    return text;
}

// Reads the points as start, end and radii, an order only the CircleSquare page has.
bool Corners_Fit(const DrawValues& v) {
    // Widened so that radii and corners near the ends of the 32-bit range
    // compare as the numbers they are.
    const int64_t start_x = v.points[0], start_y = v.points[1];
    const int64_t end_x = v.points[2], end_y = v.points[3];
    const int64_t radius_x = v.points[4], radius_y = v.points[5];
    // With the default height of 100, a Y radius of 49 gives 99 and fits, while 50 gives 101 and
    // fails. An end equal to or before its start also fails for any radius of zero or more.
    return !(2 * radius_x + 1 >= end_x - start_x || 2 * radius_y + 1 >= end_y - start_y);
}

}  // namespace zq::draw
