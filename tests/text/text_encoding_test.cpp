#include "text/text_encoding.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "link/trace.h"

namespace zq::text {
namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
    return hex_bytes(bytes.data(), int(bytes.size()));
}

struct Case {
    int item;
    std::u16string text;
    const char* bytes;
};

TEST(TextEncoding, ExamplesByItem) {
    const Case cases[] = {
        {3, u"AB", "00410042"},          // UNICODE: high byte first, no terminator
        {4, u"AB", "4142"},              // ASCII
        {5, u"\U0001F600", "d83dde00"},  // two surrogate units
        {7, u"", ""},
        {9, u"\u00e9", "e9"},  // ISO-8859-1 item
        {13, u"\u0416", "b6"},
        {0, u"\u4e2d", "d6d0"},  // GB2312 item through code page 936
    };
    for (const Case& c : cases) {
        const auto bytes = Encode_Font_Rom(c.item, c.text);
        ASSERT_TRUE(bytes) << "item " << c.item;
        EXPECT_EQ(Hex(*bytes), c.bytes) << "item " << c.item;
    }
}

TEST(TextEncoding, InternalPartsAreTheirIsoParts) {
    EXPECT_EQ(Hex(*Encode_Internal(5, u"\u0416")), "b6");  // Zhe
    EXPECT_EQ(Hex(*Encode_Internal(1, u"\u00e9A")), "e941");
    EXPECT_EQ(Hex(*Encode_Internal(2, u"\u0151")), "f5");
    EXPECT_EQ(Hex(*Encode_Internal(4, u"\u0100")), "c0");
    EXPECT_EQ(Hex(*Encode_Internal(1, u"\u0416")), "3f");  // part 1 lacks Zhe
    EXPECT_FALSE(Encode_Internal(3, u"A"));
    EXPECT_FALSE(Encode_Internal(0, u"A"));
}

TEST(TextEncoding, SeparatorAndNoSelectionHaveNoEncoding) {
    EXPECT_FALSE(Encode_Font_Rom(kSeparatorItem, u"A"));
    EXPECT_FALSE(Encode_Font_Rom(-1, u"A"));
    EXPECT_FALSE(Encode_Font_Rom(kCharsetItems, u"A"));
}

TEST(TextEncoding, MissingConverterIsReportedNotGuessed) {
    EXPECT_FALSE(Encode_With("NO-SUCH-SET", u"A"));
}

TEST(TextEncoding, UnpairedSurrogatesAreSubstituted) {
    // A trailing high unit, a low unit alone, and a pair split by a letter.
    EXPECT_EQ(Hex(*Encode_Font_Rom(1, u"A\xd800")), "413f");
    EXPECT_EQ(Hex(*Encode_Font_Rom(0, std::u16string{u'\xdc00', u'B'})), "3f42");
    EXPECT_EQ(Hex(*Encode_Font_Rom(4, std::u16string{u'\xd83d', u'x', u'\xde00'})), "3f783f");
    // UTF-16 items pass the units through as they are.
    EXPECT_EQ(Hex(*Encode_Font_Rom(3, u"\xd800")), "d800");
}

TEST(TextEncoding, LongTextThroughTheConverterKeepsEveryByte) {
    // Longer than any one conversion buffer, with substitutions inside.
    std::u16string text;
    std::string want;
    for (int i = 0; i < 5000; ++i) {
        text += u"\u4e2dA\u0e01";
        want += "d6d0413f";
    }
    EXPECT_EQ(Hex(*Encode_Font_Rom(0, text)), want);
}

// The text through the platform converter a stretch at a time, a
// substitute for each character it refuses: what every set must give,
// however its characters are looked up. (Stretches, not the whole text in
// one call: the converter rereads the rest of its input after each refusal.)
std::vector<uint8_t> Reference(const char* converter, const std::u16string& text) {
    iconv_t cd = iconv_open(converter, "UTF-16LE");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << converter;
    std::vector<uint8_t> out;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.size(), at + 64);
        if (end < text.size() && text[end - 1] >= 0xD800 && text[end - 1] < 0xDC00) ++end;
        std::string in;
        for (size_t i = at; i < end; ++i) {
            in.push_back(char(text[i] & 0xFF));
            in.push_back(char(text[i] >> 8));
        }
        at = end;
        std::vector<char> chunk(in.size() * 2 + 16);
        char* src = in.data();
        size_t src_left = in.size();
        char* dst = chunk.data();
        size_t dst_left = chunk.size();
        while (src_left > 0) {
            if (iconv(cd, &src, &src_left, &dst, &dst_left) != size_t(-1)) continue;
            EXPECT_EQ(errno, EILSEQ) << converter;
            *dst++ = char(kSubstitute);
            --dst_left;
            const unsigned unit = uint8_t(src[0]) | uint8_t(src[1]) << 8;
            const size_t skip = unit >= 0xD800 && unit < 0xDC00 ? 4 : 2;
            src += skip;
            src_left -= skip;
        }
        out.insert(out.end(), chunk.data(), dst);
    }
    iconv_close(cd);
    return out;
}

// Every character of the basic plane, and some beyond it, in every set the
// window converts: twice, so that the second pass reads what the first one
// looked up.
TEST(TextEncoding, EveryCharacterAsTheConverterGivesIt) {
    std::u16string text;
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c >= 0xE000) text += char16_t(c);
    for (const char32_t c : {0x10000u, 0x1F600u, 0x20000u, 0x2A6D6u, 0x10FFFFu}) {
        text += char16_t(0xD800 + ((c - 0x10000) >> 10));
        text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    for (const Charset& set : Charsets()) {
        if (set.form != Form::CodePage) continue;
        const std::vector<uint8_t> want = Reference(set.converter, text);
        for (int pass = 0; pass < 2; ++pass) {
            const auto bytes = Encode_With(set.converter, text);
            ASSERT_TRUE(bytes) << set.converter;
            EXPECT_TRUE(*bytes == want) << set.converter << " pass " << pass;
        }
    }
}

TEST(TextEncoding, CodesAndTheReverseRule) {
    // Index up to 8 is the code, later items the index plus 8; showing the
    // window maps each code back to its item.
    for (int item = 0; item < kCharsetItems; ++item) {
        const int code = Charset_Code(item);
        EXPECT_EQ(code, Charsets()[size_t(item)].code);
        EXPECT_EQ(Item_For_Code(code), item);
    }
    EXPECT_EQ(Charset_Code(9), 17);
    EXPECT_EQ(Charset_Code(-1), 0xFF);
    EXPECT_EQ(Item_For_Code(12), 12);  // codes 9..16 are never sent but read as indexes
    EXPECT_EQ(Item_For_Code(31), -1);
    EXPECT_EQ(Item_For_Code(-1), -1);
}

// Every set against bytes made by an independent converter.
TEST(TextEncoding, EverySetMatchesTheFixtures) {
    std::ifstream file(ZQ_TEST_DATA "/text/encodings.txt");
    ASSERT_TRUE(file) << "missing fixture file";
    std::set<int> items_seen;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string item_text, units_text, want, note;
        std::getline(fields, item_text, '\t');
        std::getline(fields, units_text, '\t');
        std::getline(fields, want, '\t');
        std::getline(fields, note);
        std::u16string text;
        std::istringstream units(units_text);
        for (std::string unit; units >> unit;) text += char16_t(std::stoul(unit, nullptr, 16));
        const int item = std::stoi(item_text);
        items_seen.insert(item);
        const auto bytes = Encode_Font_Rom(item, text);
        ASSERT_TRUE(bytes) << line;
        EXPECT_EQ(Hex(*bytes), want) << "item " << item << ": " << note;
    }
    for (int item = 0; item < kCharsetItems; ++item) {
        if (item != kSeparatorItem) {
            EXPECT_TRUE(items_seen.count(item)) << "no fixture for " << item;
        }
    }
}

}  // namespace
}  // namespace zq::text
