#include "state/status_text.h"

#include <array>

namespace zq {

std::string Unsigned_Text(int32_t v) { return std::to_string(static_cast<uint32_t>(v)); }

std::string Pair_Text(int32_t x, int32_t y) {
    return "( " + Unsigned_Text(x) + " , " + Unsigned_Text(y) + " )";
}

std::string Size_Text(int32_t w, int32_t h) { return Unsigned_Text(w) + " x " + Unsigned_Text(h); }

std::string Depth_Text(int code) {
    switch (code) {
        case 0: return "8bpp";
        case 1: return "16bpp";
        default: return "24bpp";
    }
}

std::string Character_Height_Text(int code) {
    switch (code) {
        case 0: return "16";
        case 1: return "24";
        default: return "32";
    }
}

std::string Cgrom_Charset_Text(int code) {
    switch (code) {
        case 0: return "ISO/IEC 8859-1";
        case 1: return "ISO/IEC 8859-2";
        case 2: return "ISO/IEC 8859-4";
        default: return "ISO/IEC 8859-5";
    }
}

std::string Gt_Rom_Text(int code) {
    static const std::array<const char*, 8> names = {
        "GT21L16T1W", "GT30L16U2W", "GT30L24T3Y", "GT30L24M1Z",
        "GT30L32S4W", "GT20L24F6Y", "GT21L24S1W", "_"};
    return (code >= 0 && code < 8) ? names[code] : "_";
}

std::string Gt_Charset_Text(int code) {
    static const std::array<const char*, 32> names = {
        "GB2312", "GB12345/GB18030", "BIG5", "UNICODE", "ASCII", "UNI-Japanese", "JIS0208",
        "Latin / Greek / Cyrillic / Arabic / Thai / Hebrew",
        "_", "_", "_", "_", "_", "_", "_", "_", "_",
        "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-7",
        "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-11", "ISO-8859-13", "ISO-8859-14",
        "ISO-8859-15", "ISO-8859-16", "_"};
    return (code >= 0 && code < 32) ? names[code] : "_";
}

std::string Gt_Width_Text(int code) {
    switch (code) {
        case 0: return "Fixed width";
        case 1: return "variable-width for Arial";
        case 2: return "variable-width for Roman";
        default: return "Bold";
    }
}

std::string Rop_Text(int code) {
    static const std::array<const char*, 16> names = {
        "0 ( Blackness )", "~S0*~S1 or ~ ( S0+S1 )", "~S0*S1", "~S0", "S0*~S1", "~S1",
        "S0^S1", "~S0+~S1 or ~ ( S0*S1 )", "S0*S1", "~ ( S0^S1 )", "S1", "~S0+S1", "S0",
        "S0+~S1", "S0+S1", "1 ( Whiteness )"};
    return names[code & 0x0F];
}

std::vector<StatusValue> Status_Values(const ControllerSnapshot& s) {
    return {
        // Window Info.
        {"Label66", s.model_text},
        {"Label68", s.firmware_version_text},
        {"Label2", Size_Text(s.panel_width, s.panel_height)},
        {"Label4", Unsigned_Text(s.canvas_start_address)},
        {"Label6", Unsigned_Text(s.canvas_image_width)},
        {"Label8", Depth_Text(s.canvas_depth_code)},
        {"Label10", Unsigned_Text(s.main_image_start_address)},
        {"Label12", Unsigned_Text(s.main_image_width)},
        {"Label14", Depth_Text(s.main_window_depth_code)},
        {"Label16", Pair_Text(s.main_window_x, s.main_window_y)},
        {"Label18", Size_Text(s.active_window_width, s.active_window_height)},
        {"Label20", Pair_Text(s.active_window_x, s.active_window_y)},
        {"Label22", Pair_Text(s.graphic_cursor_x, s.graphic_cursor_y)},
        // Font Info.
        {"Label24", Pair_Text(s.text_cursor_x, s.text_cursor_y)},
        {"Label26", Character_Height_Text(s.character_height_code)},
        {"Label28", Cgrom_Charset_Text(s.cgrom_charset_code)},
        {"Label30", Gt_Rom_Text(s.gt_rom_code)},
        {"Label32", Gt_Charset_Text(s.gt_charset_code)},
        {"Label34", Gt_Width_Text(s.gt_width_code)},
        // BTE Info.
        {"Label36", Unsigned_Text(s.s0_start_address)},
        {"Label38", Unsigned_Text(s.s0_image_width)},
        {"Label40", Pair_Text(s.s0_x, s.s0_y)},
        {"Label42", Depth_Text(s.s0_depth_code)},
        {"Label44", Unsigned_Text(s.s1_start_address)},
        {"Label46", Unsigned_Text(s.s1_image_width)},
        {"Label48", Pair_Text(s.s1_x, s.s1_y)},
        {"Label50", Depth_Text(s.s1_depth_code)},
        {"Label52", Unsigned_Text(s.dest_start_address)},
        {"Label54", Unsigned_Text(s.dest_image_width)},
        {"Label56", Pair_Text(s.dest_x, s.dest_y)},
        {"Label58", Depth_Text(s.dest_depth_code)},
        {"Label60", Rop_Text(s.rop_code)},
        {"Label62", Size_Text(s.bte_width, s.bte_height)},
        {"Label64", Unsigned_Text(s.alpha_level)},
    };
}

}  // namespace zq
