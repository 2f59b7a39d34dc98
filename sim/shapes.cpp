#include "sim/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zq::sim {

namespace {

int64_t Floor_Div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t Ceil_Div(int64_t a, int64_t b) {
    return -Floor_Div(-a, b);
}

// The largest r with r * r <= n.
int64_t Int_Sqrt(uint64_t n) {
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(n)));
    while (r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return static_cast<int64_t>(r);
}

// Half the width of an ellipse's row dy away from its centre: the largest dx
// with dx² * ry² <= rx² * (ry² - dy²). Both radii are positive, |dy| <= ry.
// The product reaches 65535^4 for 16-bit radii, which still fits 64 bits.
int64_t Ellipse_Half_Width(int64_t rx, int64_t ry, int64_t dy) {
    const uint64_t rx2 = uint64_t(rx) * uint64_t(rx), ry2 = uint64_t(ry) * uint64_t(ry);
    const uint64_t dy2 = uint64_t(dy) * uint64_t(dy);
    return Int_Sqrt(rx2 * (ry2 - dy2) / ry2);
}

Run Intersect(Run a, Run b) {
    return {std::max(a.left, b.left), std::min(a.right, b.right)};
}

}  // namespace

RowFigure Ellipse_Figure(int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
    RowFigure f;
    f.top = cy - ry;
    f.bottom = cy + ry;
    if (rx == 0 || ry == 0)
        f.row = [cx, rx](int64_t) { return Run{cx - rx, cx + rx}; };
    else
        f.row = [cx, cy, rx, ry](int64_t y) {
            const int64_t h = Ellipse_Half_Width(rx, ry, y - cy);
            return Run{cx - h, cx + h};
        };
    return f;
}

RowFigure Rectangle_Figure(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    RowFigure f;
    f.top = std::min(y0, y1);
    f.bottom = std::max(y0, y1);
    f.row = [l = std::min(x0, x1), r = std::max(x0, x1)](int64_t) { return Run{l, r}; };
    return f;
}

RowFigure Rounded_Rectangle_Figure(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t rx,
                                   int64_t ry) {
    const int64_t left = std::min(x0, x1), right = std::max(x0, x1);
    const int64_t top = std::min(y0, y1), bottom = std::max(y0, y1);
    RowFigure f;
    f.top = top;
    f.bottom = bottom;
    if (rx == 0 || ry == 0) {  // empty corner squares take nothing away
        f.row = [left, right](int64_t) { return Run{left, right}; };
        return f;
    }
    f.row = [=](int64_t y) {
        // A row in a top and a bottom corner square at once (a rectangle
        // lower than 2 x ry) loses what either corner takes.
        int64_t h = rx;
        if (y < top + ry) h = std::min(h, Ellipse_Half_Width(rx, ry, y - (top + ry)));
        if (y > bottom - ry) h = std::min(h, Ellipse_Half_Width(rx, ry, y - (bottom - ry)));
        return Run{std::max(left, left + rx - h), std::min(right, right - rx + h)};
    };
    return f;
}

RowFigure Triangle_Interior(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3,
                            int64_t y3) {
    RowFigure f;
    const int64_t area = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
    if (area == 0) return f;
    f.top = std::min({y1, y2, y3});
    f.bottom = std::max({y1, y2, y3});
    const int64_t sign = area > 0 ? 1 : -1;
    struct Edge {
        int64_t ax, ay, bx, by;
    };
    const Edge edges[3] = {{x1, y1, x2, y2}, {x2, y2, x3, y3}, {x3, y3, x1, y1}};
    f.row = [=](int64_t y) {
        // Inside or on edge a->b: sign * cross(b - a, p - a) >= 0, which on
        // row y is a bound k * x <= c on the column.
        Run run{INT64_MIN / 4, INT64_MAX / 4};
        for (const Edge& e : edges) {
            const int64_t k = sign * (e.by - e.ay);
            const int64_t c = sign * ((e.bx - e.ax) * (y - e.ay) + (e.by - e.ay) * e.ax);
            if (k > 0)
                run.right = std::min(run.right, Floor_Div(c, k));
            else if (k < 0)
                run.left = std::max(run.left, Ceil_Div(c, k));
            else if (c < 0)
                return Run{};
        }
        return run;
    };
    return f;
}

void Fill(const RowFigure& figure, PixelWriter& out) {
    const int64_t top = std::max(figure.top, out.top());
    const int64_t bottom = std::min(figure.bottom, out.bottom());
    for (int64_t y = top; y <= bottom; ++y) {
        const Run run = figure.row(y);
        if (!run.empty()) out.Span(y, run.left, run.right);
    }
}

void Outline(const RowFigure& figure, PixelWriter& out) {
    const int64_t top = std::max(figure.top, out.top());
    const int64_t bottom = std::min(figure.bottom, out.bottom());
    if (top > bottom) return;
    Run above = figure.at(top - 1), here = figure.at(top);
    for (int64_t y = top; y <= bottom; ++y) {
        const Run below = figure.at(y + 1);
        if (!here.empty()) {
            // Inner pixels have both row neighbours in the run and the pixel
            // above and below in the figure; the rest is outline, at most a
            // run on each side.
            const Run inner = Intersect(Intersect({here.left + 1, here.right - 1}, above), below);
            if (inner.empty()) {
                out.Span(y, here.left, here.right);
            } else {
                out.Span(y, here.left, inner.left - 1);
                out.Span(y, inner.right + 1, here.right);
            }
        }
        above = here;
        here = below;
    }
}

void Line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, PixelWriter& out) {
    const int64_t dx = std::llabs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int64_t dy = -std::llabs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        out.Pixel(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

}  // namespace zq::sim
