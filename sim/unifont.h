// The simulated board's character generator: GNU Unifont's bitmaps, 8 or 16
// pixels wide and 16 high, read from the hex file the setup installs. The
// board scales them to the character height it is asked for.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zq::sim {

struct Glyph {
    int width = 0;                    // 8 (half width) or 16 (full width); 0: no glyph
    std::array<uint16_t, 16> rows{};  // bit (width - 1) is the leftmost pixel

    bool pixel(int x, int y) const { return (rows[size_t(y)] >> (width - 1 - x)) & 1; }
};

inline constexpr const char* kUnifontPath = "/usr/share/unifont/unifont.hex";

// The glyph of a basic-plane character, or one with width 0 when the font
// has none (or the font file is missing). The file is read once, on the
// first call, and kept for the life of the process: every board shares it.
const Glyph& Unifont_Glyph(char32_t code_point);

// Said on stderr, once, when the font file is missing.
inline constexpr const char* kUnifontMissing =
    "simulated text needs the Unifont font (Debian package unifont); text shows as boxes";

// Every basic-plane glyph of the hex file at path; all without a glyph, and
// "zqtool: " kUnifontMissing said on report, when it cannot be read.
std::vector<Glyph> Load_Unifont(const std::string& path, std::FILE* report);

// Parses one "XXXX:hex" line into its code point and glyph; false for a
// line that is not a glyph of 16 rows of 8 or 16 pixels.
bool Parse_Unifont_Line(const std::string& line, char32_t& code_point, Glyph& glyph);

}  // namespace zq::sim
