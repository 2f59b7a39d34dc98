// The MPU write tool's blocks, listing and the checks that decide what a
// write sends, without any widget.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pixel_encoding.h"

namespace zq::mpu {

inline constexpr int kWindowBlockLength = 8;  // X, Y, width, height for 0x40
inline constexpr int kCursorBlockLength = 4;  // its first four bytes again, for 0x43

// The active window block: four big-endian 16-bit numbers.
void Lay_Window_Block(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out);

// The two listing lines of a 24-bit picture; nothing for a depth code
// without a pixel format.
std::vector<std::string> Listing(int depth_code, int32_t x, int32_t y, int32_t width,
                                 int32_t height);

// What a write of the working picture sends, decided before anything goes
// on the wire: the pixel data and the active window width, or the message
// that refuses the write.
struct WritePlan {
    std::vector<uint8_t> data;
    int32_t window_width = 0;
    int32_t window_height = 0;
    bool listing = false;  // 24-bit pictures print the two lines
    std::string refusal;   // non-empty: show it ("Warning!!") and send nothing
};

WritePlan Plan_Write(const pixels::PixelBuffer& picture, int depth_code);

inline constexpr const char* kNotSupportedMessage = "The image format is not supported.";
inline constexpr const char* kWidthMessage = "The image width must be divisible by ";
inline constexpr const char* kNoDepthMessage =
    "The canvas colour depth has no pixel format (8, 16 or 24 bpp); nothing was written.";
inline constexpr const char* kMonoAt24Message =
    "A 1-bit picture cannot be written to a 24 bpp canvas; nothing was written.";

}  // namespace zq::mpu
