// The geometry engine behind request 0x65: takes the active window and the
// foreground colour from the drawing block, then draws the figure of the
// shape code into the canvas, clipped to the active window.
#include "sim/block_reader.h"
#include "sim/board.h"
#include "sim/pixel_writer.h"
#include "sim/shapes.h"

namespace zq::sim {

namespace {

// Shape codes of the drawing block; the filled form is always outline + 1.
enum Shape : uint8_t {
    kLine = 0,
    kTriangle = 1,
    kCircle = 3,
    kEllipse = 5,
    kCurveLowerLeft = 7,
    kCurveUpperLeft = 9,
    kCurveUpperRight = 11,
    kCurveLowerRight = 13,
    kSquare = 15,
    kCircleSquare = 17,
    kLastFilled = 18,
};

// The board takes an 18-byte block with any code: points past the end of a
// short block read as 0 instead of whatever follows it in memory.
int64_t Point(const BlockReader& b, int i) {
    const size_t at = 12 + 2 * size_t(i);
    return at + 1 < b.bytes.size() ? b.u16(at) : 0;
}

void Draw_Quarter(const RowFigure& ellipse, bool fill, int64_t cx, int64_t cy, bool left,
                  bool upper, PixelWriter& out) {
    // The quarter shares the centre row and column with its neighbours; the
    // cut edges are not outline, only the ellipse's own border is.
    PixelWriter quarter = out.Narrowed(left ? INT64_MIN : cx, left ? cx : INT64_MAX,
                                       upper ? INT64_MIN : cy, upper ? cy : INT64_MAX);
    if (fill)
        Fill(ellipse, quarter);
    else
        Outline(ellipse, quarter);
}

}  // namespace

void Run_Geometry(SimulatedBoard& board, std::span<const uint8_t> block) {
    if (block.size() < 12) return;
    const BlockReader b{block};
    board.set_active_window(int32_t(b.u16(1)), int32_t(b.u16(3)), int32_t(b.u16(5)),
                            int32_t(b.u16(7)));
    board.set_foreground(b.u24(9));

    const uint8_t code = block[0];
    if (code > kLastFilled) return;
    PixelWriter out(board.ram(), board.canvas(), board.active_window(), board.foreground());
    if (!out.visible()) return;

    const bool fill = code != kLine && (code % 2) == 0;
    const int shape = fill ? code - 1 : code;
    const int64_t p0 = Point(b, 0), p1 = Point(b, 1), p2 = Point(b, 2), p3 = Point(b, 3);
    switch (shape) {
        case kLine:
            Line(p0, p1, p2, p3, out);
            break;
        case kTriangle: {
            const int64_t p4 = Point(b, 4), p5 = Point(b, 5);
            if (fill) Fill(Triangle_Interior(p0, p1, p2, p3, p4, p5), out);
            Line(p0, p1, p2, p3, out);
            Line(p2, p3, p4, p5, out);
            Line(p4, p5, p0, p1, out);
            break;
        }
        case kCircle: {
            const RowFigure circle = Ellipse_Figure(p0, p1, p2, p2);
            fill ? Fill(circle, out) : Outline(circle, out);
            break;
        }
        case kEllipse: {
            const RowFigure ellipse = Ellipse_Figure(p0, p1, p2, p3);
            fill ? Fill(ellipse, out) : Outline(ellipse, out);
            break;
        }
        case kCurveLowerLeft:
        case kCurveUpperLeft:
        case kCurveUpperRight:
        case kCurveLowerRight: {
            const bool left = shape == kCurveLowerLeft || shape == kCurveUpperLeft;
            const bool upper = shape == kCurveUpperLeft || shape == kCurveUpperRight;
            Draw_Quarter(Ellipse_Figure(p0, p1, p2, p3), fill, p0, p1, left, upper, out);
            break;
        }
        case kSquare: {
            const RowFigure rectangle = Rectangle_Figure(p0, p1, p2, p3);
            fill ? Fill(rectangle, out) : Outline(rectangle, out);
            break;
        }
        case kCircleSquare: {
            const RowFigure rounded =
                Rounded_Rectangle_Figure(p0, p1, p2, p3, Point(b, 4), Point(b, 5));
            fill ? Fill(rounded, out) : Outline(rounded, out);
            break;
        }
        default:
            break;
    }
}

}  // namespace zq::sim
