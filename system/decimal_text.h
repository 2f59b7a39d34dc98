// The decimal-number reading of the clock, crystal and period fields: the
// toolkit's floating-point conversion with "." as the decimal separator.
#pragma once

#include <optional>
#include <string>

namespace zq {

// Blanks around the number, an optional sign, digits with at most one ".",
// an optional exponent ("e" or "E", optional sign, digits). Everything else
// fails, as does a number beyond the range of a double.
std::optional<double> Convert_Decimal(const std::string& text);

}  // namespace zq
