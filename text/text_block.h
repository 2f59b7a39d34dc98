// The text window's blocks and code listings without any widget: the
// 21-byte text attribute block, the two character source blocks, and the
// listing lines of both pages. The form reads its fields into TextValues and
// hands them here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zq::text {

inline constexpr int kAttributeBlockLength = 21;
inline constexpr int kInternalBlockLength = 1;
inline constexpr int kFontRomBlockLength = 3;

inline constexpr std::array<const char*, 7> kFontRoms = {"GT21L16T1W", "GT30L16U2W", "GT30L24T3Y",
                                                         "GT30L24M1Z", "GT30L32S4W", "GT20L24F6Y",
                                                         "GT21L24S1W"};
inline constexpr std::array<const char*, 4> kWidthStyles = {"00b", "01b", "10b", "11b"};
inline constexpr std::array<const char*, 4> kInternalParts = {"1", "2", "4", "5"};
inline constexpr std::array<const char*, 3> kHeights = {"16", "24", "32"};
inline constexpr std::array<const char*, 4> kEnlargements = {"1", "2", "3", "4"};

inline constexpr int kMaxLineGap = 31;
inline constexpr int kMaxSpacing = 63;

// The converted values of one send, shared by both pages.
struct TextValues {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int character_height = 16;  // 16, 24 or 32
    int32_t foreground = 0, background = 0;
    bool alignment = false, chroma_key = false;
    int width_enlargement = 1, height_enlargement = 1;
    int line_gap = 0, spacing = 0;
    std::string foreground_text, background_text;  // the colour fields as typed
};

// The font ROM page's three choices, as list indexes (-1: no selection).
struct FontRomChoice {
    int rom = 0;
    int charset_item = 4;
    int width_style = 0;
};

void Lay_Attribute_Block(const TextValues& v, uint8_t* out);
// No selection goes out as 0xFF, an index byte that names nothing.
void Lay_Font_Rom_Block(const FontRomChoice& c, uint8_t* out);

// The font ROM decoder value: set code in bits 7-3, width style in bits 1-0.
int Decoder_Value(const FontRomChoice& c);

std::vector<std::string> Internal_Listing(const TextValues& v, int part);
// Colour lines only for canvas depth codes 0 to 2.
std::vector<std::string> Font_Rom_Listing(const TextValues& v, const FontRomChoice& c,
                                          int canvas_depth_code);

// Why a send writes no text, for the font ROM separator or no selection.
inline constexpr const char* kNoCharsetCaption = "Warning!!";
inline constexpr const char* kNoCharsetMessage =
    "The selected character set has no encoding; the text was not sent.";
inline constexpr const char* kNoConverterMessage =
    "This system cannot convert text into the selected character set; the text was not sent.";

}  // namespace zq::text
