// The drawing window's figures without any widget: which fields each figure
// takes, its shape codes, the drawing block it lays into the transfer buffer
// and the three lines of its code listing. The form only reads its fields
// and hands the values here, so every other function window can follow the
// same split.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zq::draw {

enum class Figure {
    Line,
    Triangle,
    Circle,
    Ellipse,
    CurveLowerLeft,
    CurveUpperLeft,
    CurveUpperRight,
    CurveLowerRight,
    Square,
    CircleSquare,
};
inline constexpr int kFigureCount = 10;
inline constexpr int kMaxShapeFields = 6;

// One value field of a figure's page. Fields that share a label ("Line
// Start" X and Y) stand together next to the point they describe.
struct ShapeField {
    int edit;           // the number of its EditN control
    const char* label;  // "Line Start", "Radius"
    const char* axis;   // "X", "Y", or "" for a lone value
    const char* default_text;
};

struct FigureInfo {
    Figure figure;
    const char* caption;  // the tab page's caption
    int page;             // TabSheetN and ImageN
    int run_button;       // ButtonN
    uint8_t outline_code;
    uint8_t fill_code;  // the line has no filled form: same as outline
    int block_length;
    const char* routine;       // listing routine, outlined
    const char* fill_routine;  // listing routine, filled
    std::array<ShapeField, kMaxShapeFields> fields;
    int field_count;

    std::span<const ShapeField> shape_fields() const {
        return {fields.data(), size_t(field_count)};
    }
};

// In page order, Line first.
const std::array<FigureInfo, kFigureCount>& Figures();
const FigureInfo& Info(Figure figure);

// The fill list counts as "Non fill" only while its first item is selected;
// the second item and no selection at all both mean "Fill".
inline bool Fill_Chosen(int selected_index) {
    return selected_index != 0;
}

uint8_t Shape_Code(Figure figure, bool fill);

// The converted values of one run, as signed 32-bit integers.
struct DrawValues {
    int32_t window_x = 0, window_y = 0, window_width = 0, window_height = 0;
    int32_t colour = 0;
    std::array<int32_t, kMaxShapeFields> points{};  // the page's fields in block order
};

// Writes the drawing block from byte 0 of out, which must hold at least the
// figure's block length, and returns that length. Numbers go in as their low
// 16 bits, big-endian; the colour keeps 24 bits.
int Lay_Block(Figure figure, bool fill, const DrawValues& values, uint8_t* out);

// The three listing lines. The colour is printed as the field's text,
// exactly as typed; the window numbers unsigned, the page's numbers signed.
std::array<std::string, 3> Listing(Figure figure, bool fill, const DrawValues& values,
                                   const std::string& colour_text);

// What a run draws, for the record's list: "Circle Square, filled: Start
// 100,100 End 250,200 Circle X Radius 25 Circle Y Radius 25".
std::string Describe(Figure figure, bool fill, const DrawValues& values);

// The rounded rectangle's corners must leave a straight piece on every side:
// false when 2 x radius + 1 reaches the rectangle's width or height.
bool Corners_Fit(const DrawValues& values);

inline constexpr const char* kCornersCaption = "Error!!";
inline constexpr const char* kCornersMessage =
    "(End point X \u2013 Start point X) must large than (2*major radius + 1) and "
    "(End point Y \u2013 Start point Y) must large than (2*minor radius + 1)";

}  // namespace zq::draw
