#include "base/number_text.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

struct NumberRow {
    const char* text;
    std::optional<uint32_t> value;
};

TEST(NumberText, DecimalOrHexadecimalWithinThirtyTwoBits) {
    const NumberRow rows[] = {
        {"0", 0u},
        {"4096", 4096u},
        {"007", 7u},                  // leading zeros stay decimal
        {"4294967295", 0xFFFFFFFFu},  // past the signed range
        {"0x0", 0u},
        {"0x1000", 0x1000u},
        {"0XfFfF", 0xFFFFu},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"0x00000000000000001", 1u},  // leading zeros do not count
        {"", std::nullopt},
        {"0x", std::nullopt},  // a prefix with no digits
        {"x10", std::nullopt},
        {"$10", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1e3", std::nullopt},
        {"12ab", std::nullopt},  // hex digits without the prefix
        {"0x1g", std::nullopt},
        {"_", std::nullopt},
    };
    for (const NumberRow& row : rows) {
        EXPECT_EQ(Parse_Number(row.text), row.value) << row.text;
        EXPECT_EQ(Is_Number_Text(row.text), row.value.has_value()) << row.text;
    }
    // Numbers past 32 bits (one past, and one that would wrap 64 bits):
    // refused, yet of the number's form, so the message can say "too large".
    for (const char* text : {"4294967296", "99999999999999999999", "0x100000000"}) {
        EXPECT_EQ(Parse_Number(text), std::nullopt) << text;
        EXPECT_TRUE(Is_Number_Text(text)) << text;
    }
}

}  // namespace
}  // namespace zq
