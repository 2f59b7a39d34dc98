/*
 * Turns the text window's converted values into block bytes and into the C lines of the code
 * listing. Both come from the same TextValues and FontRomChoice, but the colours are packed from
 * their numbers in the block and listed as the user typed them. Ranges are not checked here:
 * single-byte values are cut to their low eight bits, so limits have to be kept by the caller.
 */
#include "text/text_block.h"

#include "fields/value_rules.h"
#include "link/block_bytes.h"
#include "text/text_encoding.h"

namespace zq::text {

namespace {

// Listed as unsigned: -1 prints as 4294967295.
std::string U(int32_t value) {
    return std::to_string(uint32_t(value));
}

// Chroma key comes before alignment in this call, while the attribute block holds alignment first.
// The default values give "(16,1,1,0,0);".
std::string Height_Line(const TextValues& v) {
    return "Select_Font_Height_WxN_HxN_ChromaKey_Alignment(" + std::to_string(v.character_height) +
           "," + std::to_string(v.width_enlargement) + "," + std::to_string(v.height_enlargement) +
           "," + std::to_string(int(v.chroma_key)) + "," + std::to_string(int(v.alignment)) + ");";
}

}  // namespace

// The caller provides kAttributeBlockLength bytes; offsets 0 to 20 are all written. Each colour
// has three bytes, at 9 and at 12.
void Lay_Attribute_Block(const TextValues& v, uint8_t* out) {
    Put_Be16(out + 0, v.x);
    Put_Be16(out + 2, v.y);
    Put_Be16(out + 4, v.width);
    Put_Be16(out + 6, v.height);
    out[8] = uint8_t(v.character_height);
    Pack_Colour(uint32_t(v.background), out + 9);
    Pack_Colour(uint32_t(v.foreground), out + 12);
    out[15] = v.alignment ? 1 : 0;
    out[16] = v.chroma_key ? 1 : 0;
    out[17] = uint8_t(v.width_enlargement);
    out[18] = uint8_t(v.height_enlargement);
    out[19] = uint8_t(v.line_gap);
    out[20] = uint8_t(v.spacing);
}

// Charset_Code already returns 0xFF for no selection, so only the other two choices are tested
// here.
void Lay_Font_Rom_Block(const FontRomChoice& c, uint8_t* out) {
    out[0] = c.rom < 0 ? 0xFF : uint8_t(c.rom);
    out[1] = uint8_t(Charset_Code(c.charset_item));
    out[2] = c.width_style < 0 ? 0xFF : uint8_t(c.width_style);
}

// Item 9 has code 17, so with width style 2 the value is 136 + 2 = 138. The masks also bound
// missing choices: with neither a set nor a style selected the result is 248 + 3 = 251.
int Decoder_Value(const FontRomChoice& c) {
    return ((Charset_Code(c.charset_item) << 3) & 0xF8) | (c.width_style & 3);
}

// The part is the ISO 8859 number itself (1, 2, 4 or 5), not its place in the list, and goes into
// the function name unchecked.
std::vector<std::string> Internal_Listing(const TextValues& v, int part) {
    return {
        "Internal_CGROM_Select_ISOIEC8859_" + std::to_string(part) + "();",
        Height_Line(v),
        "Font_Line_Distance(" + std::to_string(v.line_gap) + ");",
        "Set_Font_to_Font_Width(" + std::to_string(v.spacing) + ");",
        "Print_Internal_Font_String(" + U(v.x) + "," + U(v.y) + "," + U(v.width) + "," +
            U(v.height) + "," + v.foreground_text + "," + v.background_text + ",*str);",
        "//*str : font code",
    };
}

std::vector<std::string> Font_Rom_Listing(const TextValues& v, const FontRomChoice& c,
                                          int canvas_depth_code) {
    std::vector<std::string> lines = {
        "Select_SFI_Font_Mode();",
        "Select_SFI_0();  //Serial Flash/ROM 0 I/F is selected.",
        "//Select_SFI_1();  //Serial Flash/ROM 1 I/F is selected.",
        "SPI_Clock_Period(2);  //SPI_clock= CORE_FREQ / ((Divisor+1)x2)",
        "CGROM_Select_Genitop_FontROM();",
    };
    // Without a valid selection the line is left out; the index would otherwise reach outside
    // kFontRoms.
    if (c.rom >= 0 && c.rom < int(kFontRoms.size()))
        lines.push_back(std::string("GTFont_Select_") + kFontRoms[size_t(c.rom)] + "();");
    lines.push_back("Set_GTFont_Decoder(" + std::to_string(Decoder_Value(c)) + ");");
    lines.push_back(Height_Line(v));
    lines.push_back("Font_Line_Distance(" + std::to_string(v.line_gap) + ");");
    lines.push_back("Set_Font_to_Font_Width(" + std::to_string(v.spacing) + ");");
    lines.push_back("Text_Mode();");
    // Indexed by the canvas depth code, so the order matters: code 1 yields
    // "Foreground_color_65k".
    static constexpr const char* kDepthNames[] = {"256", "65k", "16M"};
    if (canvas_depth_code >= 0 && canvas_depth_code <= 2) {
        const std::string depth = kDepthNames[canvas_depth_code];
        lines.push_back("Foreground_color_" + depth + "(" + v.foreground_text + ");");
        lines.push_back("Background_color_" + depth + "(" + v.background_text + ");");
    }
    lines.push_back("Active_Window_XY(" + U(v.x) + "," + U(v.y) + ");");
    lines.push_back("Active_Window_WH(" + U(v.width) + "," + U(v.height) + ");");
    lines.push_back("Goto_Text_XY(" + U(v.x) + "," + U(v.y) + ");");
    lines.push_back("Show_String(*str);");
    lines.push_back("//*str : font code");
    return lines;
}

}  // namespace zq::text
