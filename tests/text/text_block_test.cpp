/*
 * Compares the text module's output with fixed expectations: two byte blocks as hex strings, and
 * two generated code listings as joined text. The attribute and listing tests start from the same
 * default values and change only what they are about. The attribute block takes its colours from
 * the numeric fields, while the listings print them from separate text fields, so setting one does
 * not affect the other.
 */
#include "text/text_block.h"

#include <gtest/gtest.h>

#include <string>

#include "link/trace.h"

namespace zq::text {
namespace {

TextValues Defaults() {
    TextValues v;
    v.width = 320;
    v.height = 240;
    v.foreground_text = "0x00";
    v.background_text = "0x00";
    return v;
}

TEST(TextBlock, AttributeBlockLayout) {
    struct Row {
        const char* what;
        void (*change)(TextValues&);
        const char* block;
    };
    // The 21 bytes are x, y, width and height in two bytes each, high first, then the character
    // height, two colours, two flags, width and height enlargement, line gap and spacing. So 320
    // is 0140 and 240 is 00f0.
    const Row rows[] = {
        {"defaults", [](TextValues&) {}, "00000000014000f010000000000000000001010000"},
        // Background before foreground, each three bytes high first.
        {"colours",
         [](TextValues& v) {
             v.foreground = 0xF800;
             v.background = 0x001F;
         },
         "00000000014000f01000001f00f80000000101"
         "0000"},
        {"x 300 and low 16 bits of big values",
         [](TextValues& v) {
             v.x = 300;
             v.y = 0x12345;
         },
         "012c2345014000f010000000000000000001010000"},
        {"flags, enlargements, gap and spacing",
         [](TextValues& v) {
             v.character_height = 32;
             v.alignment = true;
             v.chroma_key = true;
             v.width_enlargement = 4;
             v.height_enlargement = 2;
             v.line_gap = 31;
             v.spacing = 63;
         },
         "00000000014000f0200000000000000101"
         "04021f3f"},
        {"24-bit colour, top byte dropped",
         [](TextValues& v) { v.foreground = int32_t(0xAA123456); },
         "00000000014000f010000000123456000001010000"},
    };
    for (const Row& r : rows) {
        TextValues v = Defaults();
        r.change(v);
        // Starts uninitialised, so the comparison needs Lay_Attribute_Block to write all its
        // bytes.
        uint8_t block[kAttributeBlockLength];
        Lay_Attribute_Block(v, block);
        EXPECT_EQ(hex_bytes(block, kAttributeBlockLength), r.block) << r.what;
    }
}

TEST(TextBlock, FontRomBlockAndDecoder) {
    struct Row {
        FontRomChoice choice;
        const char* block;
        int decoder;
    };
    // The decoder value is the second byte times 8, cut to a byte, plus the low two bits of the
    // third: 17 x 8 = 136 and 30 x 8 + 3 = 243. List positions and codes part after item 8, so
    // item 9 sends 17 and item 22 sends 30. With -1 the byte is 0xFF, giving 0xF8 + 3 = 251.
    const Row rows[] = {
        {{0, 4, 0}, "000400", 32},      // the page's defaults
        {{0, 9, 0}, "001100", 136},     // ISO-8859-1 sends 17
        {{6, 22, 3}, "061e03", 243},    // last items everywhere
        {{2, 8, 1}, "020801", 65},      // the separator still sends its code
        {{-1, -1, -1}, "ffffff", 251},  // nothing selected: 0xFF, decoder bits kept
    };
    for (const Row& r : rows) {
        uint8_t block[kFontRomBlockLength];
        Lay_Font_Rom_Block(r.choice, block);
        EXPECT_EQ(hex_bytes(block, kFontRomBlockLength), r.block);
        EXPECT_EQ(Decoder_Value(r.choice), r.decoder) << r.block;
    }
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(TextBlock, InternalListing) {
    TextValues v = Defaults();
    v.x = -1;  // printed unsigned
    v.character_height = 24;
    v.width_enlargement = 2;
    v.chroma_key = true;
    v.line_gap = 5;
    v.spacing = 7;
    // The listing copies the colour texts as typed, leading blank and letter case included; the
    // numeric colours are left alone here.
    v.foreground_text = "0xf800";
    v.background_text = " 0x1f";
    // The second argument, 5, becomes the suffix of the select call.
    EXPECT_EQ(Joined(Internal_Listing(v, 5)),
              "Internal_CGROM_Select_ISOIEC8859_5();\n"
              "Select_Font_Height_WxN_HxN_ChromaKey_Alignment(24,2,1,1,0);\n"
              "Font_Line_Distance(5);\n"
              "Set_Font_to_Font_Width(7);\n"
              "Print_Internal_Font_String(4294967295,0,320,240,0xf800, 0x1f,*str);\n"
              "//*str : font code\n");
}

TEST(TextBlock, FontRomListingByDepthAndRom) {
    TextValues v = Defaults();
    v.x = 300;
    v.foreground_text = "0xFFFF";
    const std::string head =
        "Select_SFI_Font_Mode();\n"
        "Select_SFI_0();  //Serial Flash/ROM 0 I/F is selected.\n"
        "//Select_SFI_1();  //Serial Flash/ROM 1 I/F is selected.\n"
        "SPI_Clock_Period(2);  //SPI_clock= CORE_FREQ / ((Divisor+1)x2)\n"
        "CGROM_Select_Genitop_FontROM();\n";
    const std::string middle =
        "Set_GTFont_Decoder(32);\n"
        "Select_Font_Height_WxN_HxN_ChromaKey_Alignment(16,1,1,0,0);\n"
        "Font_Line_Distance(0);\n"
        "Set_Font_to_Font_Width(0);\n"
        "Text_Mode();\n";
    const std::string tail =
        "Active_Window_XY(300,0);\n"
        "Active_Window_WH(320,240);\n"
        "Goto_Text_XY(300,0);\n"
        "Show_String(*str);\n"
        "//*str : font code\n";
    const std::string rom = "GTFont_Select_GT21L16T1W();\n";
    // Depths 0, 1 and 2 pick the 256, 65k and 16M calls; depth 3 writes no colour lines.
    EXPECT_EQ(Joined(Font_Rom_Listing(v, {0, 4, 0}, 1)),
              head + rom + middle + "Foreground_color_65k(0xFFFF);\nBackground_color_65k(0x00);\n" +
                  tail);
    EXPECT_EQ(Joined(Font_Rom_Listing(v, {0, 4, 0}, 0)),
              head + rom + middle + "Foreground_color_256(0xFFFF);\nBackground_color_256(0x00);\n" +
                  tail);
    EXPECT_EQ(Joined(Font_Rom_Listing(v, {0, 4, 0}, 2)),
              head + rom + middle + "Foreground_color_16M(0xFFFF);\nBackground_color_16M(0x00);\n" +
                  tail);
    // 5 head lines, 1 ROM line, 5 middle, 2 colour and 5 tail lines.
    EXPECT_EQ(Font_Rom_Listing(v, {0, 4, 0}, 1).size(), 18u);
    EXPECT_EQ(Joined(Font_Rom_Listing(v, {0, 4, 0}, 3)), head + rom + middle + tail);
    // With no ROM chosen, only its select line is dropped.
    EXPECT_EQ(Joined(Font_Rom_Listing(v, {-1, 4, 0}, 3)), head + middle + tail);
    // Index 5 is the ROM line, right after the five head lines.
    EXPECT_EQ(Font_Rom_Listing(v, {6, 4, 0}, 1)[5], "GTFont_Select_GT21L24S1W();");
}

}  // namespace
}  // namespace zq::text
