/*
 * Checks the rules for value fields as plain functions on text and numbers, with no widget or
 * event loop involved. Tables of inputs go through integer conversion, key filters, exit rules and
 * colour formatting, and the exact results are compared, message wording included. The tests share
 * no state and can run in any order.
 */
#include "fields/value_rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace zq {
namespace {

TEST(IntegerConversion, AcceptsDecimalAndPrefixedHexInTheirRanges) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // Decimal text must fit a signed 32-bit integer, while prefixed hex may use all 32 bits and is
    // read as two's complement: 0xFFFFFFFF gives -1 and 0x80000000 gives INT32_MIN. Blanks are
    // accepted in front but not behind, and a sign must stand before the prefix, so "-0x1"
    // converts and "0x-1" does not.
    const Case cases[] = {
        {"255", 255},
        {"$FF", 255},
        {"xFF", 255},
        {"0XFF", 255},
        {"0xff", 255},
        {"XfF", 255},
        {" 255", 255},
        {"   -12", -12},
        {"+7", 7},
        {"0", 0},
        {"0x10", 16},
        {"70000", 70000},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"0xFFFFFFFF", -1},
        {"0x80000000", INT32_MIN},
        {"-0x1", -1},
        {"0x1FFFFFF", 0x1FFFFFF},
        // failures
        {"", std::nullopt},
        {" ", std::nullopt},
        {"255 ", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"12x", std::nullopt},
        {"1x2", std::nullopt},
        {"1a", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"0x100000000", std::nullopt},
        {"- 1", std::nullopt},
        {"+", std::nullopt},
        {"0x-1", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) {
        // The quotes make leading and trailing blanks visible in a failure report, where " " and
        // "" would otherwise look alike.
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(Convert_Integer(c.text), c.value);
    }
    EXPECT_EQ(Conversion_Message("12x"), "'12x' is not a valid integer value");
}

TEST(KeyFilters, LetThroughOnlyTheirCharacters) {
    struct Case {
        KeyFilter filter;
        const char* allowed;
        const char* refused;
    };
    // Carriage return passes only the DecimalPoint filter, while backspace passes all three.
    const Case cases[] = {
        {KeyFilter::Hex, "0123456789ABCDEFabcdefXx\b", "g- .$+G\r\t"},
        {KeyFilter::Decimal, "0123456789\b", "aAxX- .\r"},
        {KeyFilter::DecimalPoint, "0123456789\b\r.", "aX-, e"},
    };
    // The cast to unsigned char keeps a character from turning negative where plain char is
    // signed. Both loops stop at the terminating zero, so these strings cannot test a zero
    // character.
    for (const auto& c : cases) {
        for (const char* p = c.allowed; *p; ++p)
            EXPECT_TRUE(Key_Allowed(c.filter, static_cast<unsigned char>(*p))) << int(*p);
        for (const char* p = c.refused; *p; ++p)
            EXPECT_FALSE(Key_Allowed(c.filter, static_cast<unsigned char>(*p))) << int(*p);
    }
    // A letter outside ASCII must not slip through.
    EXPECT_FALSE(Key_Allowed(KeyFilter::Hex, U'\u00E4'));
}

TEST(ExitRules, RepairBlankAndRuleSpecificCases) {
    struct Case {
        ExitRule rule;
        const char* in;
        const char* out;
        const char* message;
    };
    // MultipleOf4 rounds towards zero, so 31 gives 28 and -5 gives -4, and text that is no number
    // stays untouched. For WidthRangeCheck both ends, 0 and 8188, are valid; -4 is a multiple of 4
    // and so fails on range alone.
    const Case cases[] = {
        {ExitRule::BlankReset, "", "0", ""},
        {ExitRule::BlankReset, "   ", "0", ""},
        {ExitRule::BlankReset, " \t", "0", ""},
        {ExitRule::BlankReset, "1x2", "1x2", ""},
        {ExitRule::BlankReset, "12", "12", ""},
        {ExitRule::MultipleOf4, "1026", "1024", ""},
        {ExitRule::MultipleOf4, "3", "0", ""},
        {ExitRule::MultipleOf4, "1024", "1024", ""},
        {ExitRule::MultipleOf4, "31", "28", ""},
        {ExitRule::MultipleOf4, "-5", "-4", ""},
        {ExitRule::MultipleOf4, "", "0", ""},
        {ExitRule::MultipleOf4, "abc", "abc", ""},
        {ExitRule::DivisibleBy4Check, "", "0", ""},
        {ExitRule::DivisibleBy4Check, "6", "0", "The input values must be divisible by 4."},
        {ExitRule::DivisibleBy4Check, "8", "8", ""},
        {ExitRule::WidthRangeCheck, "", "8188", ""},
        {ExitRule::WidthRangeCheck, "8192", "8188", "The input values must be between 0 and 8188."},
        {ExitRule::WidthRangeCheck, "-4", "8188", "The input values must be between 0 and 8188."},
        {ExitRule::WidthRangeCheck, "1022", "8188", "The input values must be divisible by 4."},
        {ExitRule::WidthRangeCheck, "8188", "8188", ""},
        {ExitRule::WidthRangeCheck, "0", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.in + "'");
        const ExitOutcome o = Apply_Exit_Rule(c.rule, c.in);
        EXPECT_EQ(o.text, c.out);
        EXPECT_EQ(o.message, c.message);
    }
}

TEST(ColourEntry, ShowPaletteAndPack) {
    // Depths 0, 1 and 2 pad to two, four and six hex digits, so 0x1F at depth 1 becomes "0x001F".
    EXPECT_EQ(Show_Colour(0, 0), "0x00");
    EXPECT_EQ(Show_Colour(0xF800, 1), "0xF800");
    EXPECT_EQ(Show_Colour(0x1F, 1), "0x001F");
    EXPECT_EQ(Show_Colour(0xFF0000, 2), "0xFF0000");
    EXPECT_EQ(Show_Colour(0x1234, 0), "0x1234");  // more digits than the depth: in full

    struct Case {
        uint8_t r, g, b;
        const char* texts[3];
    };
    // Green shows the bit layout: 0x1C is bits 2 to 4 of 8, and 0x07E0 is bits 5 to 10 of 16.
    const Case cases[] = {
        {255, 0, 0, {"0xE0", "0xF800", "0xFF0000"}},
        {0, 255, 0, {"0x1C", "0x07E0", "0x00FF00"}},
        {255, 255, 255, {"0xFF", "0xFFFF", "0xFFFFFF"}},
    };
    // The result is dereferenced unchecked, so the loop must stay within the depths that yield a
    // colour; depth 3 yields none.
    for (const auto& c : cases)
        for (int depth = 0; depth < 3; ++depth)
            EXPECT_EQ(Show_Colour(*Palette_Colour(depth, c.r, c.g, c.b), depth), c.texts[depth]);
    EXPECT_FALSE(Palette_Colour(3, 255, 0, 0).has_value());

    uint8_t out[3];
    // The value has 25 bits; the highest is dropped and the lower 24 fill three bytes, most
    // significant first, as 0x123456 shows with 0x12 in front.
    Pack_Colour(0x1FFFFFF, out);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(out[2], 0xFF);
    Pack_Colour(0x123456, out);
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(out[2], 0x56);
}

}  // namespace
}  // namespace zq
