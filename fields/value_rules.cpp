/*
 * Turns field text into numbers, filters typed characters, adjusts text on exit and formats
 * colours, without keeping any state. The exit rules that need a number parse with Convert_Integer
 * and return text it rejects unchanged and without a message. The failure is reported only when
 * Read_Field converts the same text for an action.
 */
#include "fields/value_rules.h"

#include <cstdio>

#include "fields/toolkit_messages.h"

namespace zq {

std::optional<int32_t> Convert_Integer(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, a lone sign or a bare prefix such as "0x" has no digits and fails.
    if (i >= n) return std::nullopt;

    uint64_t value = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Tested after each digit, so the next multiplication cannot overflow 64 bits however long
        // the text is.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    if (hex) {
        // All 32 bits are the number's; the sign then negates that pattern.
        const uint32_t bits = static_cast<uint32_t>(value);
        // Unsigned subtraction wraps: "-0x1" gives the pattern 0xFFFFFFFF, which is -1, and
        // "-0xFFFFFFFF" gives 1.
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (negative) {
        // The magnitude 2147483648 is valid only with a minus sign, and is negated in 64 bits
        // because it does not fit a positive int32_t.
        if (value > 0x80000000ull) return std::nullopt;
        return static_cast<int32_t>(-static_cast<int64_t>(value));
    }
    if (value > 0x7FFFFFFFull) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string Conversion_Message(const std::string& text) {
    return Integer_Conversion_Message(text);
}

bool Key_Allowed(KeyFilter filter, char32_t ch) {
    const bool digit = ch >= '0' && ch <= '9';
    switch (filter) {
        case KeyFilter::None:
            return true;
        case KeyFilter::Hex:
            return digit || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f') || ch == 'X' ||
                   ch == 'x' || ch == 8;
        case KeyFilter::Decimal:
            return digit || ch == 8;
        case KeyFilter::DecimalPoint:
            return digit || ch == 8 || ch == 13 || ch == '.';
    }
    return false;
}

bool Is_Blank(const std::string& text) {
    // Read as unsigned, so bytes of non-ASCII characters count as text and not as negative values
    // below a space.
    for (unsigned char c : text)
        if (c > ' ') return false;
    return true;
}

ExitOutcome Apply_Exit_Rule(ExitRule rule, const std::string& text, const std::string& blank_text) {
    switch (rule) {
        case ExitRule::None:
            return {text, {}};
        case ExitRule::BlankReset:
            return {Is_Blank(text) ? blank_text : text, {}};
        case ExitRule::MultipleOf4: {
            if (Is_Blank(text)) return {blank_text, {}};
            const auto v = Convert_Integer(text);
            if (!v || *v % 4 == 0) return {text, {}};
            // Division drops the fraction towards zero: 10 becomes 8 and -7 becomes -4. The result
            // is decimal even for hex input, so "0x0B" becomes "8".
            return {std::to_string(*v / 4 * 4), {}};
        }
        case ExitRule::DivisibleBy4Check: {
            if (Is_Blank(text)) return {"0", {}};
            const auto v = Convert_Integer(text);
            if (!v || *v % 4 == 0) return {text, {}};
            return {"0", kDivisibleBy4Message};
        }
        case ExitRule::WidthRangeCheck: {
            if (Is_Blank(text)) return {"8188", {}};
            const auto v = Convert_Integer(text);
            if (!v) return {text, {}};
            // Range is tested before divisibility, so 8190, which breaks both rules, gets the
            // range message.
            if (*v < 0 || *v > 8188) return {"8188", kWidthRangeMessage};
            if (*v % 4 != 0) return {"8188", kDivisibleBy4Message};
            return {text, {}};
        }
    }
    return {text, {}};
}

std::string Show_Colour(uint32_t value, int depth_code) {
    char buf[16];
    // Depth code 1 pads to four digits, so 0xE0 shows as "0x00E0".
    std::snprintf(buf, sizeof buf, "0x%0*X", 2 * (depth_code + 1), value);
    return buf;
}

std::optional<uint32_t> Palette_Colour(int depth_code, uint8_t r, uint8_t g, uint8_t b) {
    switch (depth_code) {
        case 0:
            // Keeps the top 3 bits of red, 3 of green and 2 of blue: 255, 128, 64 gives 0xE0 |
            // 0x10 | 0x01 = 0xF1.
            return (r & 0xE0u) | ((g & 0xE0u) >> 3) | (b >> 6);
        case 1:
            // Keeps 5, 6 and 5 bits: the same colour gives 0xF800 | 0x0400 | 0x08 = 0xFC08.
            return ((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3);
        case 2:
            return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        default:
            return std::nullopt;
    }
}

// The caller provides room for three bytes at out.
void Pack_Colour(uint32_t value, uint8_t* out) {
    out[0] = static_cast<uint8_t>(value >> 16);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value);
}

}  // namespace zq
