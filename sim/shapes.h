// The geometry engine's figures as pixel sets, by the rules every
// implementation of the board must follow so that all of them draw the same
// pixels. Coordinates are canvas pixels, y growing downwards; a pixel's
// centre is its integer coordinate.
#pragma once

#include <cstdint>
#include <functional>

#include "sim/pixel_writer.h"

namespace zq::sim {

// The pixels of one row of a figure, left..right inclusive.
struct Run {
    int64_t left = 0, right = -1;
    bool empty() const { return left > right; }
};

// A figure whose pixels on every row form one run: rectangles, ellipses,
// rounded rectangles. Rows outside top..bottom are empty.
struct RowFigure {
    int64_t top = 0, bottom = -1;
    std::function<Run(int64_t y)> row;
    Run at(int64_t y) const { return y < top || y > bottom ? Run{} : row(y); }
};

// Every pixel with dx² * ry² + dy² * rx² <= rx² * ry². A zero radius
// flattens the ellipse to the line of pixels along the other axis (the
// bare inequality would take the whole row or column), so a radius of 0
// both ways is the centre pixel alone.
RowFigure Ellipse_Figure(int64_t cx, int64_t cy, int64_t rx, int64_t ry);
// Every pixel from one corner to the other, inclusive, whichever way round.
RowFigure Rectangle_Figure(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
// The rectangle less, in each corner square of rx by ry pixels, the pixels
// outside the quarter ellipse centred rx and ry in from that corner.
RowFigure Rounded_Rectangle_Figure(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t rx,
                                   int64_t ry);
// The pixels whose centre lies inside the triangle or on an edge; empty
// when the three points lie on one line.
RowFigure Triangle_Interior(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3);

void Fill(const RowFigure& figure, PixelWriter& out);
// The figure's pixels that have at least one of their four neighbours
// outside it.
void Outline(const RowFigure& figure, PixelWriter& out);
// Bresenham's line, both end points drawn, walked from the first point.
void Line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, PixelWriter& out);

}  // namespace zq::sim
