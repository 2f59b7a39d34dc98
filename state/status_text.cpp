/*
 * Turns the snapshot into the texts of the status window, each paired with the object name of the
 * label that shows it. Small functions translate single codes, pairs and sizes, and Status_Values
 * combines them, putting "_" in place of a field whose reply has never come whole. The result
 * depends only on the snapshot passed in; neither the link nor a widget is involved.
 */
#include "state/status_text.h"

#include <array>

namespace zq {

std::string Unsigned_Text(int32_t v) {
    // Snapshot fields are signed, but addresses use all 32 bits: a field of -2147483648 is shown
    // as 2147483648.
    return std::to_string(static_cast<uint32_t>(v));
}

std::string Pair_Text(int32_t x, int32_t y) {
    // 10 and 20 become "( 10 , 20 )".
    return "( " + Unsigned_Text(x) + " , " + Unsigned_Text(y) + " )";
}

std::string Size_Text(int32_t w, int32_t h) {
    return Unsigned_Text(w) + " x " + Unsigned_Text(h);
}

std::string Depth_Text(int code) {
    switch (code) {
        case 0:
            return "8bpp";
        case 1:
            return "16bpp";
        // Every code other than 0 and 1 shares this text, so the function has an answer for any
        // input.
        default:
            return "24bpp";
    }
}

std::string Character_Height_Text(int code) {
    switch (code) {
        case 0:
            return "16";
        case 1:
            return "24";
        // The two-bit height code can be 2 or 3 here, and both read "32".
        default:
            return "32";
    }
}

std::string Cgrom_Charset_Text(int code) {
    switch (code) {
        case 0:
            return "ISO/IEC 8859-1";
        case 1:
            return "ISO/IEC 8859-2";
        case 2:
            return "ISO/IEC 8859-4";
        // For the two-bit code from Decode_Font, only 3 is left to arrive here.
        default:
            return "ISO/IEC 8859-5";
    }
}

std::string Gt_Rom_Text(int code) {
    static const std::array<const char*, 8> names = {"GT21L16T1W", "GT30L16U2W", "GT30L24T3Y",
                                                     "GT30L24M1Z", "GT30L32S4W", "GT20L24F6Y",
                                                     "GT21L24S1W", "_"};
    // Decode_Font delivers 0 to 7, which fits the table exactly; the check protects the array
    // index against other callers' values.
    return (code >= 0 && code < 8) ? names[code] : "_";
}

std::string Gt_Charset_Text(int code) {
    // The position in the table is the code, so the "_" entries at 8 to 16 and at 31 must stay:
    // without them code 17 would no longer give "ISO-8859-1".
    static const std::array<const char*, 32> names = {
        "GB2312",      "GB12345/GB18030",
        "BIG5",        "UNICODE",
        "ASCII",       "UNI-Japanese",
        "JIS0208",     "Latin / Greek / Cyrillic / Arabic / Thai / Hebrew",
        "_",           "_",
        "_",           "_",
        "_",           "_",
        "_",           "_",
        "_",           "ISO-8859-1",
        "ISO-8859-2",  "ISO-8859-3",
        "ISO-8859-4",  "ISO-8859-5",
        "ISO-8859-7",  "ISO-8859-8",
        "ISO-8859-9",  "ISO-8859-10",
        "ISO-8859-11", "ISO-8859-13",
        "ISO-8859-14", "ISO-8859-15",
        "ISO-8859-16", "_"};
    return (code >= 0 && code < 32) ? names[code] : "_";
}

std::string Gt_Width_Text(int code) {
    switch (code) {
        case 0:
            return "Fixed width";
        case 1:
            return "variable-width for Arial";
        case 2:
            return "variable-width for Roman";
        // Code 3 from the two-bit field ends up here.
        default:
            return "Bold";
    }
}

std::string Rop_Text(int code) {
    // The code is the truth table of its own operation: bit 3 is the result for S0 = 1 and S1 = 1,
    // bit 2 for 1 and 0, bit 1 for 0 and 1, bit 0 for 0 and 0. Code 6 is binary 0110, true where
    // the inputs differ, hence "S0^S1"; code 14 is 1110, hence "S0+S1".
    static const std::array<const char*, 16> names = {"0 ( Blackness )",
                                                      "~S0*~S1 or ~ ( S0+S1 )",
                                                      "~S0*S1",
                                                      "~S0",
                                                      "S0*~S1",
                                                      "~S1",
                                                      "S0^S1",
                                                      "~S0+~S1 or ~ ( S0*S1 )",
                                                      "S0*S1",
                                                      "~ ( S0^S1 )",
                                                      "S1",
                                                      "~S0+S1",
                                                      "S0",
                                                      "S0+~S1",
                                                      "S0+S1",
                                                      "1 ( Whiteness )"};
    // The mask keeps the index within the 16 entries for any input: 20 reads entry 4.
    return names[code & 0x0F];
}

std::vector<StatusValue> Status_Values(const ControllerSnapshot& s) {
    const std::string never = "_";
    // The text is built before this choice is made, so the functions above also run on the initial
    // zeros of fields never read; their result is then dropped for "_".
    auto from = [&never](bool read, const std::string& text) { return read ? text : never; };
    // No row below shows a PIP field, so pip_read is not consulted.
    const bool id = s.identity_read, disp = s.display_read, font = s.font_read, bte = s.bte_read;
    // The window matches entries by name, so their order does not affect where a value appears.
    // Each entry has to be tied to the flag of the reply its field is decoded from: "Label24"
    // stands among the font rows but depends on disp, because the text cursor comes with register
    // list 1.
    return {
        // Window Info.
        {"Label66", from(id, s.model_text)},
        {"Label68", from(id, s.firmware_version_text)},
        {"Label2", from(disp, Size_Text(s.panel_width, s.panel_height))},
        {"Label4", from(disp, Unsigned_Text(s.canvas_start_address))},
        {"Label6", from(disp, Unsigned_Text(s.canvas_image_width))},
        {"Label8", from(disp, Depth_Text(s.canvas_depth_code))},
        {"Label10", from(disp, Unsigned_Text(s.main_image_start_address))},
        {"Label12", from(disp, Unsigned_Text(s.main_image_width))},
        {"Label14", from(disp, Depth_Text(s.main_window_depth_code))},
        {"Label16", from(disp, Pair_Text(s.main_window_x, s.main_window_y))},
        {"Label18", from(disp, Size_Text(s.active_window_width, s.active_window_height))},
        {"Label20", from(disp, Pair_Text(s.active_window_x, s.active_window_y))},
        {"Label22", from(disp, Pair_Text(s.graphic_cursor_x, s.graphic_cursor_y))},
        // Font Info.
        {"Label24", from(disp, Pair_Text(s.text_cursor_x, s.text_cursor_y))},
        {"Label26", from(font, Character_Height_Text(s.character_height_code))},
        {"Label28", from(font, Cgrom_Charset_Text(s.cgrom_charset_code))},
        {"Label30", from(font, Gt_Rom_Text(s.gt_rom_code))},
        {"Label32", from(font, Gt_Charset_Text(s.gt_charset_code))},
        {"Label34", from(font, Gt_Width_Text(s.gt_width_code))},
        // BTE Info.
        {"Label36", from(bte, Unsigned_Text(s.s0_start_address))},
        {"Label38", from(bte, Unsigned_Text(s.s0_image_width))},
        {"Label40", from(bte, Pair_Text(s.s0_x, s.s0_y))},
        {"Label42", from(bte, Depth_Text(s.s0_depth_code))},
        {"Label44", from(bte, Unsigned_Text(s.s1_start_address))},
        {"Label46", from(bte, Unsigned_Text(s.s1_image_width))},
        {"Label48", from(bte, Pair_Text(s.s1_x, s.s1_y))},
        {"Label50", from(bte, Depth_Text(s.s1_depth_code))},
        {"Label52", from(bte, Unsigned_Text(s.dest_start_address))},
        {"Label54", from(bte, Unsigned_Text(s.dest_image_width))},
        {"Label56", from(bte, Pair_Text(s.dest_x, s.dest_y))},
        {"Label58", from(bte, Depth_Text(s.dest_depth_code))},
        {"Label60", from(bte, Rop_Text(s.rop_code))},
        {"Label62", from(bte, Size_Text(s.bte_width, s.bte_height))},
        {"Label64", from(bte, Unsigned_Text(s.alpha_level))},
    };
}

}  // namespace zq
