#include "sim/pixel_writer.h"

#include <algorithm>
#include <cstring>

namespace zq::sim {

PixelWriter::PixelWriter(DisplayRam& ram, const Picture& picture, const Rect& clip, uint32_t value)
    : ram_(&ram),
      start_(picture.start),
      width_(picture.width),
      bytes_per_pixel_(Bytes_Per_Pixel(picture.depth)),
      value_(value) {
    pixels_in_ram_ = start_ < ram.size() ? int64_t((ram.size() - start_) / bytes_per_pixel_) : 0;
    left_ = std::max<int64_t>(clip.x, 0);
    right_ = std::min<int64_t>(int64_t(clip.x) + clip.w, width_) - 1;
    top_ = std::max<int64_t>(clip.y, 0);
    bottom_ = int64_t(clip.y) + clip.h - 1;
    // The last row that still has a pixel inside the RAM.
    if (width_ > 0 && pixels_in_ram_ > 0)
        bottom_ = std::min(bottom_, (pixels_in_ram_ - 1) / width_);
    else
        bottom_ = top_ - 1;
}

PixelWriter PixelWriter::Narrowed(int64_t left, int64_t right, int64_t top, int64_t bottom) const {
    PixelWriter narrowed = *this;
    narrowed.left_ = std::max(left_, left);
    narrowed.right_ = std::min(right_, right);
    narrowed.top_ = std::max(top_, top);
    narrowed.bottom_ = std::min(bottom_, bottom);
    return narrowed;
}

void PixelWriter::Span(int64_t y, int64_t x0, int64_t x1) {
    if (y < top_ || y > bottom_) return;
    x0 = std::max(x0, left_);
    // A row cut short by the end of the RAM loses its tail, not its start.
    x1 = std::min({x1, right_, pixels_in_ram_ - 1 - y * width_});
    if (x0 > x1) return;
    const size_t bytes = size_t(x1 - x0 + 1) * size_t(bytes_per_pixel_);
    uint8_t* d = ram_->data() + start_ + size_t(y * width_ + x0) * size_t(bytes_per_pixel_);
    // Whole pixels in a block of 48 bytes (a multiple of 1, 2 and 3), copied
    // in block-sized pieces: a full-panel fill has to stay well under a
    // millisecond. 16 bpp is low byte first, 24 bpp blue, green, red.
    uint8_t pattern[48];
    for (size_t i = 0; i < sizeof pattern; ++i)
        pattern[i] = uint8_t(value_ >> (8 * (i % size_t(bytes_per_pixel_))));
    size_t done = 0;
    for (; bytes - done >= sizeof pattern; done += sizeof pattern)
        std::memcpy(d + done, pattern, sizeof pattern);
    std::memcpy(d + done, pattern, bytes - done);
}

}  // namespace zq::sim
