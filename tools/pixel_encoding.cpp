/*
 * Turns a 24-bit or 1-bit picture into the bytes display memory takes, and turns or mirrors 24-bit
 * pictures. The single-pixel and whole-picture encoders both go through Encode_Row, so the three
 * canvas formats are defined in one place. Sizes come from row_bytes, which the Make functions use
 * to allocate zeroed pictures. The encoders answer an unsupported depth or code with an empty
 * optional, false or 0, while the turns and mirrors hand such a picture back unchanged.
 */
#include "tools/pixel_encoding.h"

#include <algorithm>
#include <cstring>

namespace zq::pixels {

namespace {

// Keeps the top three bits of red and green and the top two of blue: 0xFF, 0x80, 0x40 gives 0xE0 |
// 0x10 | 0x01 = 0xF1.
inline uint8_t Pack332(uint8_t r, uint8_t g, uint8_t b) {
    return uint8_t((r & 0xE0) | ((g >> 3) & 0x1C) | (b >> 6));
}
// Green is split over the two bytes: its bits 4 to 2 land here above five bits of blue, and
// High565 takes bits 7 to 5. Its lowest two bits are lost.
inline uint8_t Low565(uint8_t g, uint8_t b) {
    return uint8_t(((g << 3) & 0xE0) | (b >> 3));
}
inline uint8_t High565(uint8_t r, uint8_t g) {
    return uint8_t((r & 0xF8) | (g >> 5));
}

// Builds a picture of the new size whose pixel (x, y) is the old pixel at
// source(x, y).
template <typename Source>
PixelBuffer Remap(const PixelBuffer& old, int width, int height, Source source) {
    // The copy moves 3 bytes a pixel, so old must be 24-bit, which the callers check first, and
    // source must stay inside old.
    PixelBuffer out = Make_Picture24(width, height);
    const size_t old_row = old.row_bytes();
    uint8_t* d = out.bytes.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, d += 3) {
            const auto [sx, sy] = source(x, y);
            std::memcpy(d, old.bytes.data() + size_t(sy) * old_row + size_t(sx) * 3, 3);
        }
    }
    return out;
}

}  // namespace

size_t PixelBuffer::row_bytes() const {
    switch (depth) {
        case 24:
            return size_t(width) * 3;
        case 1:
            return (size_t(width) + 7) / 8;
        default:
            return 0;
    }
}

PixelBuffer Make_Picture24(int width, int height) {
    PixelBuffer p{width, height, 24, {}};
    p.bytes.assign(p.row_bytes() * size_t(height), 0);
    return p;
}

PixelBuffer Make_Picture1(int width, int height) {
    PixelBuffer p{width, height, 1, {}};
    p.bytes.assign(p.row_bytes() * size_t(height), 0);
    return p;
}

std::optional<int> Canvas_Bytes_Per_Pixel(int depth_code) {
    if (depth_code < 0 || depth_code > 2) return std::nullopt;
    return depth_code + 1;
}

int Encode_Pixel(uint8_t r, uint8_t g, uint8_t b, int depth_code, uint8_t* out) {
    const uint8_t bgr[3] = {b, g, r};
    return Encode_Row(bgr, 1, depth_code, out) ? depth_code + 1 : 0;
}

bool Encode_Row(const uint8_t* bgr, size_t n, int depth_code, uint8_t* out) {
    switch (depth_code) {
        case 0:
            for (size_t i = 0; i < n; ++i, bgr += 3) out[i] = Pack332(bgr[2], bgr[1], bgr[0]);
            return true;
        case 1:
            for (size_t i = 0; i < n; ++i, bgr += 3, out += 2) {
                out[0] = Low565(bgr[1], bgr[0]);
                out[1] = High565(bgr[2], bgr[1]);
            }
            return true;
        case 2:
            // Memory takes the picture's own byte order.
            std::memcpy(out, bgr, n * 3);
            return true;
        default:
            return false;
    }
}

std::optional<std::vector<uint8_t>> Encode_Picture(const PixelBuffer& picture, int depth_code) {
    const auto bytes_per_pixel = Canvas_Bytes_Per_Pixel(depth_code);
    if (!bytes_per_pixel || picture.depth != 24) return std::nullopt;
    const size_t pixels = size_t(picture.width) * size_t(picture.height);
    std::vector<uint8_t> out(pixels * size_t(*bytes_per_pixel));
    // Rows carry no padding, so the whole picture is one run of pixels.
    Encode_Row(picture.bytes.data(), pixels, depth_code, out.data());
    return out;
}

int Bit_Width_Divisor(int depth_code) {
    return 8 * (depth_code + 1);
}

std::optional<std::vector<uint8_t>> Pack_Bits(const PixelBuffer& picture, int depth_code) {
    if (picture.depth != 1 || (depth_code != 0 && depth_code != 1)) return std::nullopt;
    // At code 1 this makes each row an even number of bytes, so the swap below never pairs bytes
    // from two rows: 32 pixels are 4 bytes, two pairs.
    if (picture.width % Bit_Width_Divisor(depth_code) != 0) return std::nullopt;
    std::vector<uint8_t> out(picture.bytes.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(~picture.bytes[i]);
    // A 16-bit pixel goes to memory low byte first, and its high byte holds
    // the leftmost eight picture pixels.
    if (depth_code == 1)
        for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
}

PixelBuffer Rotate_Counterclockwise(const PixelBuffer& p) {
    if (p.depth != 24) return p;
    const int w = p.width;
    // The right column becomes the top row: a 3 x 2 picture turns into 2 x 3, and its new (0, 0)
    // comes from old (2, 0).
    return Remap(p, p.height, p.width, [w](int x, int y) { return std::pair{w - 1 - y, x}; });
}

PixelBuffer Rotate_Clockwise(const PixelBuffer& p) {
    if (p.depth != 24) return p;
    const int h = p.height;
    // The left column becomes the top row, read from the bottom: with a height of 2, new (0, 0)
    // comes from old (0, 1).
    return Remap(p, p.height, p.width, [h](int x, int y) { return std::pair{y, h - 1 - x}; });
}

PixelBuffer Mirror_Horizontally(const PixelBuffer& p) {
    if (p.depth != 24) return p;
    const int w = p.width;
    return Remap(p, p.width, p.height, [w](int x, int y) { return std::pair{w - 1 - x, y}; });
}

PixelBuffer Mirror_Vertically(const PixelBuffer& p) {
    if (p.depth != 24) return p;
    PixelBuffer out = Make_Picture24(p.width, p.height);
    const size_t row = p.row_bytes();
    // Pixels keep their order within a row, so whole rows are copied instead of going through
    // Remap.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(out.bytes.data() + size_t(y) * row,
                    p.bytes.data() + size_t(p.height - 1 - y) * row, row);
    return out;
}

}  // namespace zq::pixels
