// Writes small BMP files byte by byte for the picture tests, so every depth
// the loader must tell apart (1, 8, 16, 24 bits) comes from a file whose
// header we control, not from the toolkit's own writer.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zq::test {

// pixel(x, y) gives the value to store: 0xRRGGBB at 24 bits, 5-5-5 at 16,
// a palette index at 8 and 1 bits. Rows go bottom-up as BMPs usually do.
template <typename PixelAt>
std::vector<uint8_t> Bmp_Bytes(int width, int height, int bits, PixelAt pixel) {
    const int palette_entries = bits <= 8 ? 1 << bits : 0;
    const uint32_t stride = (uint32_t(width) * uint32_t(bits) + 31) / 32 * 4;
    const uint32_t offset = 14 + 40 + uint32_t(palette_entries) * 4;
    const uint32_t size = offset + stride * uint32_t(height);
    std::vector<uint8_t> f;
    auto u16 = [&](uint32_t v) {
        f.push_back(uint8_t(v));
        f.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    f.push_back('B');
    f.push_back('M');
    u32(size);
    u32(0);
    u32(offset);
    u32(40);
    u32(uint32_t(width));
    u32(uint32_t(height));
    u16(1);
    u16(uint32_t(bits));
    u32(0);  // uncompressed
    u32(stride * uint32_t(height));
    u32(2835);
    u32(2835);
    u32(uint32_t(palette_entries));
    u32(0);
    // Palette: index 0 black, the last index white, greys between.
    for (int i = 0; i < palette_entries; ++i) {
        const uint8_t v = uint8_t(palette_entries == 1 ? 0 : i * 255 / (palette_entries - 1));
        f.insert(f.end(), {v, v, v, 0});
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            switch (bits) {
                case 24:
                    row[size_t(x) * 3] = uint8_t(v);
                    row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
                    row[size_t(x) * 3 + 2] = uint8_t(v >> 16);
                    break;
                case 16:
                    row[size_t(x) * 2] = uint8_t(v);
                    row[size_t(x) * 2 + 1] = uint8_t(v >> 8);
                    break;
                case 8:
                    row[size_t(x)] = uint8_t(v);
                    break;
                case 1:
                    if (v & 1) row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
                    break;
                default:
                    break;
            }
        }
        f.insert(f.end(), row.begin(), row.end());
    }
    return f;
}

inline void Write_File(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A colourful pattern that is different at every pixel of a small picture.
inline uint32_t Pattern_Rgb(int x, int y) {
    return (uint32_t(x * 37 + y * 11) & 0xFF) << 16 | (uint32_t(x * 5 + y * 53) & 0xFF) << 8 |
           (uint32_t(x * 97 + y * 29 + 7) & 0xFF);
}

// A 1-bit pattern: a diagonal band and a solid left column.
inline uint32_t Pattern_Bit(int x, int y) {
    return ((x + y) % 5 == 0 || x == 0) ? 1 : 0;
}

}  // namespace zq::test
