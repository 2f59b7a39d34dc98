#include "system/decimal_text.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

TEST(SystemDecimalText, Accepted) {
    const std::pair<const char*, double> cases[] = {
        {"65", 65}, {" 65 ", 65}, {"11.0592", 11.0592}, {".5", 0.5},   {"5.", 5},
        {"-3", -3}, {"+2", 2},    {"1e2", 100},         {"1E-1", 0.1}, {"007", 7},
    };
    for (const auto& [text, value] : cases) {
        const auto v = Convert_Decimal(text);
        ASSERT_TRUE(v) << text;
        EXPECT_DOUBLE_EQ(*v, value) << text;
    }
}

TEST(SystemDecimalText, Refused) {
    // The decimal separator is "." whatever the locale; hexadecimal and the
    // special values that library parsers take are not numbers here.
    for (const char* text : {"", " ", ".", "6,5", "0x10", "$10", "inf", "nan", "1e", "1..2",
                             "1e400", "--1", "12x", "1 2", "+", "e5"})
        EXPECT_FALSE(Convert_Decimal(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace zq
