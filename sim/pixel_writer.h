// Writes runs of one pixel value into a picture in display RAM, dropping
// whatever falls outside the clip rectangle, the picture's width or the RAM.
// The engines draw through it row by row, so a figure far larger than the
// window costs only the rows and columns that can still be seen.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/board.h"

namespace zq::sim {

class PixelWriter {
public:
    PixelWriter(DisplayRam& ram, const Picture& picture, const Rect& clip, uint32_t value);

    // The pixels that can still be written: columns left..right, rows
    // top..bottom. Nothing is visible when left > right or top > bottom.
    int64_t left() const { return left_; }
    int64_t right() const { return right_; }
    int64_t top() const { return top_; }
    int64_t bottom() const { return bottom_; }
    bool visible() const { return left_ <= right_ && top_ <= bottom_; }

    // Pixels x0..x1 (inclusive) of row y.
    void Span(int64_t y, int64_t x0, int64_t x1);
    void Pixel(int64_t x, int64_t y) { Span(y, x, x); }

    // The same writer limited further to a rectangle (inclusive bounds).
    PixelWriter Narrowed(int64_t left, int64_t right, int64_t top, int64_t bottom) const;

private:
    DisplayRam* ram_;
    uint64_t start_;
    int64_t width_;
    int bytes_per_pixel_;
    uint32_t value_;
    int64_t pixels_in_ram_;  // whole pixels between the picture's start and the RAM's end
    int64_t left_, right_, top_, bottom_;
};

}  // namespace zq::sim
