// The rules every value field shares: the integer conversion, the key
// filters, the exit rules and the colour helpers. Plain functions of text,
// so windows bind them to their fields and tests call them directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zq {

// Leading blanks, an optional sign, then decimal digits (signed 32-bit
// range) or a hexadecimal number after "0x", "0X", "x", "X" or "$" (all 32
// bits, so 0xFFFFFFFF is -1). Anything else, trailing blanks included, fails.
std::optional<int32_t> Convert_Integer(const std::string& text);

// The message shown when a field's text fails the conversion.
std::string Conversion_Message(const std::string& text);

enum class KeyFilter { None, Hex, Decimal, DecimalPoint };

// Whether a typed character passes the filter (code 8 is backspace, 13 Enter).
bool Key_Allowed(KeyFilter filter, char32_t ch);

enum class ExitRule { None, BlankReset, MultipleOf4, DivisibleBy4Check, WidthRangeCheck };

struct ExitOutcome {
    std::string text;     // the field's text after the rule
    std::string message;  // a "Warning!!" message to show, or empty
};

// Applies an exit rule to a field's text. blank_text is what a blank field
// becomes under the blank reset (usually "0").
ExitOutcome Apply_Exit_Rule(ExitRule rule, const std::string& text,
                            const std::string& blank_text = "0");

// Blank: empty once leading and trailing blanks and control characters go.
bool Is_Blank(const std::string& text);

inline constexpr const char* kDivisibleBy4Message = "The input values must be divisible by 4.";
inline constexpr const char* kWidthRangeMessage = "The input values must be between 0 and 8188.";
inline constexpr const char* kWarningCaption = "Warning!!";

// "0x" + upper-case hex padded to 2 x (depth code + 1) digits, longer values
// in full.
std::string Show_Colour(uint32_t value, int depth_code);

// The Palette Tool's packing of a picked colour by the canvas depth code;
// nothing for a depth code without a pixel format.
std::optional<uint32_t> Palette_Colour(int depth_code, uint8_t red, uint8_t green, uint8_t blue);

// Three bytes, bits 23-16 first; bits 31-24 are dropped.
void Pack_Colour(uint32_t value, uint8_t* out);

}  // namespace zq
