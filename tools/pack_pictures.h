// Reads the pictures of a pack: PNG, BMP or JPEG by their content, each
// made a 24-bit picture, with transparent pixels composed over a
// background colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/picture_pack.h"
#include "tools/pixel_encoding.h"

namespace zq::pack {

// The picture, 24-bit; background: 0xRRGGBB. A picture of more than
// max_pixels is refused by its header, before the rest of the file is
// read; so is a file longer than such a picture can be, or one that is not
// a regular file. The reason names the file.
Result<pixels::PixelBuffer> Read_Picture(const std::string& path, uint32_t background,
                                         uint64_t max_pixels = kFlashBytes);

// "#RRGGBB", "RRGGBB", "0xRRGGBB" or a colour name ("white"); refused when
// the text names no opaque colour, the reason saying which.
Result<uint32_t> Parse_Colour(const std::string& text);

struct Packed {
    Layout layout;
    std::vector<uint8_t> image;
};

// Reads every picture's size, plans the pack and builds its image one
// picture at a time; nothing is built unless every picture was read and
// the pack fits. The reason names the first picture at fault.
Result<Packed> Pack_Files(const std::vector<std::string>& paths, const Options& options,
                          uint32_t background);

// Writes the image and, when named, the header and the map: all of them
// or none (see Replace_Files). Refused, naming the file, when they were
// not written.
Result<> Write_Pack(const Packed& pack, const std::string& image_path,
                    const std::string& header_path, const std::string& map_path);

}  // namespace zq::pack
