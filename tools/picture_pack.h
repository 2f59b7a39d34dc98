// A pack of pictures for the serial flash, with no toolkit: where each
// picture goes, the flash image itself, and the C header and CSV map that
// tell firmware (and the DMA window) where to find them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/pixel_encoding.h"

namespace zq::pack {

// Flash addresses up to here fit the 24-bit DMA form; a picture whose last
// byte lies beyond needs the 32-bit form.
inline constexpr uint64_t k24BitLimit = 0x1000000;
// The largest flash (512 Mb).
inline constexpr uint64_t kFlashBytes = 64u << 20;

// Canvas depth code (0: 8 bpp, 1: 16 bpp, 2: 24 bpp) for bits per pixel;
// nothing for any other depth.
std::optional<int> Depth_Code(int bits_per_pixel);

struct Options {
    int bits_per_pixel = 16;
    uint64_t alignment = 4;
    uint64_t start = 0;  // the flash address of the image's byte 0
};

struct Entry {
    std::string name;  // a C name, unique in the pack
    std::string file;  // the file name as given
    uint64_t address = 0;
    int width = 0, height = 0, bits_per_pixel = 0;
    uint64_t length = 0;
};

struct Layout {
    std::vector<Entry> entries;
    uint64_t start = 0;
    uint64_t image_size = 0;  // bytes of the image, from start to the last picture's end
};

struct PictureSize {
    std::string file;
    int width = 0, height = 0;
};

// Places the pictures in the order given, each from the next multiple of
// the alignment; refused when the options are unusable or the pack runs
// past the end of the largest flash.
Result<Layout> Plan(const std::vector<PictureSize>& pictures, const Options& options);

// C names from file names: the name without folder and extension, every
// character other than a letter, digit or underscore made an underscore,
// lower case, never starting with a digit or underscore; a clash takes the extension,
// and any clash left a number.
std::vector<std::string> C_Names(const std::vector<std::string>& files);

// Whether a picture at address of length bytes needs the 32-bit DMA form.
bool Needs_32Bit(uint64_t address, uint64_t length);

// The bytes a picture takes at this depth.
uint64_t Picture_Bytes(const PictureSize& picture, int bits_per_pixel);
// Where a picture of length bytes ends when placed at the first multiple
// of alignment from next.
uint64_t Picture_End(uint64_t next, uint64_t length, uint64_t alignment);

// Encodes the picture (24-bit, as planned for entry index) into its place
// in the image; a picture of another size than planned is left out.
void Place_Picture(const Layout& layout, size_t index, const pixels::PixelBuffer& picture,
                   std::vector<uint8_t>& image);
// Whether a picture of a map can be copied onto a canvas of depth_code
// (0, 1, 2: 8, 16, 24 bpp) as it was packed; if not, why: "This picture is
// 24 bpp; the canvas is 16 bpp.".
Result<> Depth_Fits(const Entry& entry, int canvas_depth_code);

// The image: the pictures (24-bit, as planned) encoded at the layout's
// depth; gaps hold 0xFF, as erased flash does, so programming them is a
// no-op.
std::vector<uint8_t> Build_Image(const Layout& layout,
                                 const std::vector<const pixels::PixelBuffer*>& pictures);

// The header text; guard is made from the header's own file name.
std::string Header_Text(const Layout& layout, const std::string& header_file);
// One line of column names, then one picture a line.
std::string Map_Text(const Layout& layout);

// The longest map the DMA window reads: far more than a map of the most
// pictures a 512 Mb flash can hold at any sensible size.
inline constexpr uint64_t kLargestMapBytes = 64u << 20;

// Reads a map back (as the DMA window does): its pictures; a line that
// cannot be read refuses the map, the reason naming the line's number and
// what is wrong in it.
Result<std::vector<Entry>> Parse_Map(const std::string& text);

}  // namespace zq::pack
