// The integer conversion and the exit rules take whatever a user types or a
// script sets; they must never crash and must agree with themselves.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fields/value_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto value = zq::Convert_Integer(text);
    if (!value) (void)zq::Conversion_Message(text);
    // A converted value printed in decimal converts back to itself.
    if (value && zq::Convert_Integer(std::to_string(*value)) != value) std::abort();
    for (auto rule : {zq::ExitRule::None, zq::ExitRule::BlankReset, zq::ExitRule::MultipleOf4,
                      zq::ExitRule::DivisibleBy4Check, zq::ExitRule::WidthRangeCheck})
        (void)zq::Apply_Exit_Rule(rule, text);
    for (auto filter : {zq::KeyFilter::None, zq::KeyFilter::Hex, zq::KeyFilter::Decimal,
                        zq::KeyFilter::DecimalPoint})
        for (unsigned char c : text) (void)zq::Key_Allowed(filter, c);
    if (size >= 5) {
        uint32_t v = data[0] | (uint32_t(data[1]) << 8) | (uint32_t(data[2]) << 16) |
                     (uint32_t(data[3]) << 24);
        uint8_t packed[3];
        (void)zq::Show_Colour(v, data[4] % 8);
        zq::Pack_Colour(v, packed);
        (void)zq::Palette_Colour(data[4] % 8, data[0], data[1], data[2]);
    }
    return 0;
}
