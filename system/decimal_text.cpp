/*
 * Turns a field's text into a double by checking the grammar by hand and then letting from_chars
 * do the conversion. Blanks are trimmed and the sign is read first; a character left over makes
 * the result nullopt.
 */
#include "system/decimal_text.h"

#include <charconv>
#include <cmath>

namespace zq {

std::optional<double> Convert_Decimal(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;

    size_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no leading plus sign, so conversion starts after the sign and a minus is
    // put back at the end: " -1.5e2 " is converted as 1.5e2 and returned as -150.
    const size_t number = i;

    // from_chars would also take "inf", "nan" and hexadecimal forms, which
    // the field must refuse, so the grammar is checked here first.
    size_t digits = 0;
    while (i < end && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < end && text[i] == '.') {
        ++i;
        while (i < end && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent_digits = 0;
        while (i < end && text[i] >= '0' && text[i] <= '9') ++i, ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != end) return std::nullopt;

    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + number, text.data() + end, value);
    if (ec != std::errc() || ptr != text.data() + end || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace zq
