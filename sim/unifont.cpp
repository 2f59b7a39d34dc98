/*
 * Reads a hex font into a table of 65536 glyphs indexed by code point and answers lookups from it.
 * The loader hands each text line to the parser and stores the glyphs that parse and fit the
 * table. The lookup loads the table on its first call and returns references into it, so callers
 * copy nothing.
 */
#include "sim/unifont.h"

#include <fstream>
#include <memory>
#include <vector>

namespace zq::sim {

namespace {

int Hex_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::vector<Glyph> Load_Unifont(const std::string& path, std::FILE* report) {
    std::vector<Glyph> glyphs(0x10000);
    std::ifstream file(path);
    if (!file) {
        std::fprintf(report, "zqtool: %s\n", kUnifontMissing);
        std::fflush(report);
        return glyphs;
    }
    std::string line;
    char32_t code_point;
    Glyph glyph;
    // A rejected line may leave code_point and glyph half written; the next good line overwrites
    // both. A repeated code point keeps the later glyph.
    while (std::getline(file, line))
        if (Parse_Unifont_Line(line, code_point, glyph) && code_point < glyphs.size())
            glyphs[code_point] = glyph;
    return glyphs;
}

bool Parse_Unifont_Line(const std::string& line, char32_t& code_point, Glyph& glyph) {
    const size_t colon = line.find(':');
    // Up to six digits pass here; the loader drops values beyond its table, such as 1F600.
    if (colon == std::string::npos || colon == 0 || colon > 6) return false;
    code_point = 0;
    for (size_t i = 0; i < colon; ++i) {
        const int d = Hex_Digit(line[i]);
        if (d < 0) return false;
        code_point = code_point << 4 | char32_t(d);
    }
    std::string bits = line.substr(colon + 1);
    while (!bits.empty() && (bits.back() == '\r' || bits.back() == ' ')) bits.pop_back();
    // 32 digits give 2 per row and width 8; 64 give 4 and width 16.
    const size_t digits_per_row = bits.size() / 16;
    if (bits.size() % 16 != 0 || (digits_per_row != 2 && digits_per_row != 4)) return false;
    glyph.width = int(digits_per_row) * 4;
    for (size_t row = 0; row < 16; ++row) {
        uint16_t value = 0;
        for (size_t i = 0; i < digits_per_row; ++i) {
            const int d = Hex_Digit(bits[row * digits_per_row + i]);
            if (d < 0) return false;
            value = uint16_t(value << 4 | d);
        }
        glyph.rows[row] = value;
    }
    return true;
}

const Glyph& Unifont_Glyph(char32_t code_point) {
    static const std::vector<Glyph> glyphs = Load_Unifont(kUnifontPath, stderr);
    static const Glyph none;
    return code_point < glyphs.size() ? glyphs[code_point] : none;
}

}  // namespace zq::sim
