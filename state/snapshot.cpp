/*
 * Reads the controller's state over the link and turns the raw reply bytes into snapshot fields.
 * Each register list fixes the order of the reply bytes, and its decoder picks them out by fixed
 * offsets, so a list and its decoder must change together. The display reply has to be decoded
 * before the PIP reply, because the PIP image fields are copied from the canvas fields. A failed
 * reply leaves its fields as they were and marks the whole refresh incomplete.
 */
#include "state/snapshot.h"

#include "fields/value_rules.h"
#include "link/bridge_link.h"

namespace zq {

// A register's position here is its index in Decode_Display: 0x53, 0x52, 0x51 and 0x50 stand at 6
// to 9 and form the canvas start address.
const std::array<uint8_t, 44> kRegisterList1 = {
    0x5E, 0x10, 0x14, 0x15, 0x1B, 0x1A, 0x53, 0x52, 0x51, 0x50, 0x23, 0x22, 0x21, 0x20, 0x55,
    0x54, 0x25, 0x24, 0x27, 0x26, 0x29, 0x28, 0x5B, 0x5A, 0x5D, 0x5C, 0x57, 0x56, 0x59, 0x58,
    0x60, 0x5F, 0x62, 0x61, 0x64, 0x63, 0x66, 0x65, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7};
const std::array<uint8_t, 3> kRegisterList2 = {0xCC, 0xCE, 0xCF};
const std::array<uint8_t, 37> kRegisterList3 = {
    0x96, 0x95, 0x94, 0x93, 0xA0, 0x9F, 0x9E, 0x9D, 0xAA, 0xA9, 0xA8, 0xA7, 0x98,
    0x97, 0xA2, 0xA1, 0xAC, 0xAB, 0x92, 0x9A, 0x99, 0x9C, 0x9B, 0xA4, 0xA3, 0xA6,
    0xA5, 0xAE, 0xAD, 0xB0, 0xAF, 0x91, 0xB2, 0xB1, 0xB4, 0xB3, 0xB5};
const std::array<uint8_t, 19> kRegisterList4 = {0x10, 0x2B, 0x2A, 0x2D, 0x2C, 0x31, 0x30,
                                                0x2F, 0x2E, 0x33, 0x32, 0x35, 0x34, 0x37,
                                                0x36, 0x39, 0x38, 0x3B, 0x3A};

namespace {

int32_t be16(const uint8_t* p) {
    // Bytes 0x04 and 0x00 give 1024. The result runs from 0 to 65535 and is never negative.
    return (p[0] << 8) | p[1];
}
int32_t be32(const uint8_t* p) {
    // Assembled as unsigned and then converted, so a top byte of 0x80 or more gives a negative
    // field; Unsigned_Text undoes this for display.
    return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                                (uint32_t(p[2]) << 8) | uint32_t(p[3]));
}

}  // namespace

std::string Shown_Model_Text(const ControllerSnapshot& s) {
    return s.identity_read ? s.model_text : "_";
}

void Decode_Identity(std::span<const uint8_t, 6> b, ControllerSnapshot& s) {
    // Each byte is written as a decimal number: 5, 1, 9, 2 become "5192", the form in which the
    // traits table is searched.
    s.model_text =
        std::to_string(b[0]) + std::to_string(b[1]) + std::to_string(b[2]) + std::to_string(b[3]);
    s.firmware_version_text = "v" + std::to_string(b[4]) + "." + std::to_string(b[5]);
}

void Decode_Display(std::span<const uint8_t, 44> r, ControllerSnapshot& s) {
    const uint8_t* p = r.data();
    s.canvas_depth_code = r[0] & 3;
    s.main_window_depth_code = (r[1] & 0x0C) >> 2;
    // Registers hold the width in units of eight, less one, plus a remainder: 127 and 0 give 127 *
    // 8 + 0 + 8 = 1024.
    s.panel_width = r[2] * 8 + r[3] + 8;
    // The height is stored less one: 2 and 87 give 2 * 256 + 87 + 1 = 600.
    s.panel_height = (r[4] * 256 + r[5]) + 1;
    s.canvas_start_address = be32(p + 6);
    s.main_image_start_address = be32(p + 10);
    s.canvas_image_width = be16(p + 14);
    s.main_image_width = be16(p + 16);
    s.main_window_x = be16(p + 18);
    s.main_window_y = be16(p + 20);
    s.active_window_width = be16(p + 22);
    s.active_window_height = be16(p + 24);
    s.active_window_x = be16(p + 26);
    s.active_window_y = be16(p + 28);
    s.graphic_cursor_x = be16(p + 30);
    s.graphic_cursor_y = be16(p + 32);
    s.text_cursor_x = be16(p + 34);
    s.text_cursor_y = be16(p + 36);
    // Depth code 3 has no packing: the colours keep their previous values.
    if (const auto fg = Palette_Colour(s.canvas_depth_code, r[38], r[39], r[40]))
        s.foreground_colour = static_cast<int32_t>(*fg);
    if (const auto bg = Palette_Colour(s.canvas_depth_code, r[41], r[42], r[43]))
        s.background_colour = static_cast<int32_t>(*bg);
}

void Decode_Font(std::span<const uint8_t, 3> c, ControllerSnapshot& s) {
    s.character_height_code = (c[0] >> 4) & 3;
    s.cgrom_charset_code = c[0] & 3;
    s.gt_rom_code = (c[1] >> 5) & 7;
    // A byte of 0x8A splits into character set 17 and width code 2.
    s.gt_charset_code = (c[2] >> 3) & 0x1F;
    s.gt_width_code = c[2] & 3;
}

void Decode_Bte(std::span<const uint8_t, 37> t, ControllerSnapshot& s) {
    const uint8_t* p = t.data();
    s.s0_start_address = be32(p + 0);
    s.s1_start_address = be32(p + 4);
    s.dest_start_address = be32(p + 8);
    s.s0_image_width = be16(p + 12);
    s.s1_image_width = be16(p + 14);
    s.dest_image_width = be16(p + 16);
    // One byte packs three depth codes, and the S1 code is three bits wide where the others have
    // two: 0x25 gives 1 for each of them.
    s.s0_depth_code = (t[18] >> 5) & 3;
    s.s1_depth_code = (t[18] >> 2) & 7;
    s.dest_depth_code = t[18] & 3;
    s.s0_x = be16(p + 19);
    s.s0_y = be16(p + 21);
    s.s1_x = be16(p + 23);
    s.s1_y = be16(p + 25);
    s.dest_x = be16(p + 27);
    s.dest_y = be16(p + 29);
    s.rop_code = (t[31] >> 4) & 0x0F;
    s.bte_width = be16(p + 32);
    s.bte_height = be16(p + 34);
    s.alpha_level = t[36] & 0x3F;
}

void Decode_Pip(std::span<const uint8_t, 19> p, ControllerSnapshot& s) {
    // A first byte of 0x90 means PIP 1 is on, PIP 2 is off and selected_pip is 1.
    s.pip1_enabled = (p[0] >> 7) & 1;
    s.pip2_enabled = (p[0] >> 6) & 1;
    s.selected_pip = (p[0] >> 4) & 1;
    s.pip_display_x = be16(p.data() + 1);
    s.pip_display_y = be16(p.data() + 3);
    // The PIP source image is the canvas; bytes 5 to 10 are not used.
    s.pip_image_start_address = s.canvas_start_address;
    s.pip_image_width = s.canvas_image_width;
    s.pip_image_x = be16(p.data() + 11);
    s.pip_image_y = be16(p.data() + 13);
    s.pip_window_width = be16(p.data() + 15);
    s.pip_window_height = be16(p.data() + 17);
}

void Get_ZQ5198_Settings(BridgeLink& link, ControllerSnapshot& s) {
    // A reply is decoded only when its read-back brought every byte: a
    // failed read leaves an earlier reply in the buffer, and decoding that
    // would show stale bytes as the controller's state.
    const uint8_t* buf = link.transfer_buffer;
    bool complete = true;
    // The ever_read flags are raised here and not lowered on failure, so values from an earlier
    // whole reply remain showable.
    auto take = [&](bool whole, bool& ever_read, auto decode) {
        if (whole) {
            decode();
            ever_read = true;
        } else {
            complete = false;
        }
    };
    // The replies share one buffer, so each is decoded inside take before the next read begins.
    take(link.Read_Identity(), s.identity_read,
         [&] { Decode_Identity(std::span<const uint8_t, 6>(buf, 6), s); });
    take(link.Read_Registers(kRegisterList1), s.display_read,
         [&] { Decode_Display(std::span<const uint8_t, 44>(buf, 44), s); });
    take(link.Read_Registers(kRegisterList2), s.font_read,
         [&] { Decode_Font(std::span<const uint8_t, 3>(buf, 3), s); });
    take(link.Read_Registers(kRegisterList3), s.bte_read,
         [&] { Decode_Bte(std::span<const uint8_t, 37>(buf, 37), s); });
    take(link.Read_Registers(kRegisterList4), s.pip_read,
         [&] { Decode_Pip(std::span<const uint8_t, 19>(buf, 19), s); });
    s.last_refresh_complete = complete;
}

}  // namespace zq
