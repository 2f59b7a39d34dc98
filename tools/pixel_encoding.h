// Pictures as plain pixel buffers and their encodings for display memory:
// the three canvas formats of a 24-bit picture, the packed bits of a 1-bit
// picture, and the turns and mirrors of the MPU write tool. No toolkit here,
// so anything that writes pictures for the controller (the window, a
// command-line packer) encodes them the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zq::pixels {

// A picture as its file describes it. depth is the file's bits per pixel
// (0: no picture). Only 24 and 1 carry pixel bytes: 24-bit pictures hold
// B, G, R per pixel; 1-bit pictures hold (width + 7) / 8 bytes per row,
// leftmost pixel in the most significant bit, as the file stores them.
// Rows run from the top down without padding. Other depths keep their size
// and depth only, so a write can refuse them.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    int depth = 0;
    std::vector<uint8_t> bytes;

    size_t row_bytes() const;
    bool operator==(const PixelBuffer&) const = default;
};

PixelBuffer Make_Picture24(int width, int height);
PixelBuffer Make_Picture1(int width, int height);

// Bytes per pixel of a canvas depth code (0: 8 bpp, 1: 16 bpp, 2: 24 bpp);
// nothing for a code without a pixel format.
std::optional<int> Canvas_Bytes_Per_Pixel(int depth_code);

// One pixel in a canvas format, bytes in the order display memory takes
// them (16 bpp: the 5-6-5 value low byte first; 24 bpp: B, G, R). Returns
// the number of bytes written, 0 for a code without a format.
int Encode_Pixel(uint8_t r, uint8_t g, uint8_t b, int depth_code, uint8_t* out);

// n pixels of B, G, R bytes into the canvas format; the format is chosen
// once, outside the pixel loop. False for a code without a format.
bool Encode_Row(const uint8_t* bgr, size_t n, int depth_code, uint8_t* out);

// A whole 24-bit picture in a canvas format, width x height x bytes per
// pixel, built in one pass; nothing for a code without a format or a
// picture that is not 24-bit.
std::optional<std::vector<uint8_t>> Encode_Picture(const PixelBuffer& picture, int depth_code);

// A 1-bit picture's width must be a multiple of this for a canvas depth
// code: each 8- or 16-bit pixel of display memory holds that many picture
// pixels (24 at code 2, for which no packing is defined).
int Bit_Width_Divisor(int depth_code);

// The packed bits of a 1-bit picture for colour expansion: every byte
// inverted, at 16 bpp each pair of bytes swapped. Nothing unless the
// picture is 1-bit, its width a multiple of 8 or 16 by the code, and the
// code 0 or 1.
std::optional<std::vector<uint8_t>> Pack_Bits(const PixelBuffer& picture, int depth_code);

// Turns and mirrors of a 24-bit picture; any other picture comes back as is.
PixelBuffer Rotate_Counterclockwise(const PixelBuffer& picture);
PixelBuffer Rotate_Clockwise(const PixelBuffer& picture);
PixelBuffer Mirror_Horizontally(const PixelBuffer& picture);
PixelBuffer Mirror_Vertically(const PixelBuffer& picture);

}  // namespace zq::pixels
