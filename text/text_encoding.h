// The character sets the text window can send and how a text becomes their
// bytes: a plain function of (character set, text), so the window, its
// tests and the benchmark share one conversion. Texts come in as UTF-16
// code units, as the toolkit holds them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zq::text {

enum class Form {
    CodePage,        // through the platform converter, by converter name
    Utf16BigEndian,  // every code unit as two bytes, high byte first
    None,            // the list's separator: no conversion of its own
};

struct Charset {
    const char* item_text;  // as the font ROM page's list shows it
    int code;               // the character set code the font ROM block carries
    Form form;
    const char* converter;  // converter name for Form::CodePage
};

inline constexpr int kCharsetItems = 23;
inline constexpr int kSeparatorItem = 8;

// The font ROM page's list, by item index.
const std::array<Charset, kCharsetItems>& Charsets();

// The code an item sends: up to the separator the index itself, after it the
// index plus 8. No selection (-1) or an index past the list sends 0xFF.
int Charset_Code(int item_index);
// The item a snapshot code selects again when the window is shown: codes up
// to 16 are indexes, higher codes the code minus 8; -1 when there is none.
int Item_For_Code(int code);

// What the converter writes for a character the set cannot represent.
inline constexpr uint8_t kSubstitute = '?';

// Converts with the platform converter of that name, one character at a
// time (so only for sets without shift states, as every set of the window
// is). Characters the set cannot represent (and unpaired surrogates) become
// kSubstitute; nothing is added at the end. Empty when the platform has no
// such converter.
std::optional<std::vector<uint8_t>> Encode_With(const char* converter, std::u16string_view text);

std::vector<uint8_t> Utf16_Big_Endian(std::u16string_view text);

// The internal font's ISO/IEC 8859 part (1, 2, 4 or 5); empty for any other
// part or when the converter is missing.
std::optional<std::vector<uint8_t>> Encode_Internal(int part, std::u16string_view text);

// The font ROM page's item; empty for the separator, no selection, or a
// set the platform cannot convert.
std::optional<std::vector<uint8_t>> Encode_Font_Rom(int item_index, std::u16string_view text);

}  // namespace zq::text
