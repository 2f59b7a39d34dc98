/*
 * Parse_Number builds the value digit by digit, while Is_Number_Text looks only at the characters;
 * both need the same prefix test, or they would disagree on what a number is.
 */
#include "base/number_text.h"

namespace zq {

std::optional<uint32_t> Parse_Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    int base = 10;
    size_t i = 0;
    // A bare "0x" is too short to match, stays decimal and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    }
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * base + d;
        // Checked after each digit, so v never exceeds 36 bits and long texts cannot wrap.
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<uint32_t>(v);
}

bool Is_Number_Text(const std::string& text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    return !digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF"
                                                           : "0123456789") == std::string::npos;
}

}  // namespace zq
