// The one rule for numbers typed on the command line, in scripts and in the
// dialogs that take sizes and addresses (the value fields of the function
// windows follow the toolkit's own conversion in fields/value_rules.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zq {

// Decimal digits, or hexadecimal digits (either case) after "0x" or "0X";
// nothing else: no sign, no blanks, no empty text, no bare "0x". The value
// must fit 32 bits unsigned.
std::optional<uint32_t> Parse_Number(const std::string& text);

// Whether text has that form, however large the number it writes: tells
// "too large" apart from "not a number".
bool Is_Number_Text(const std::string& text);

}  // namespace zq
