// The controller snapshot: the tool's picture of the controller, read in one
// pass and kept in one process-wide record that every window reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zq {

class BridgeLink;

struct ControllerSnapshot {
    // identity
    std::string model_text;
    std::string firmware_version_text;

    // display set-up (register list 1)
    int32_t panel_width = 0, panel_height = 0;
    int32_t canvas_start_address = 0, canvas_image_width = 0, canvas_depth_code = 0;
    int32_t main_image_start_address = 0, main_image_width = 0, main_window_depth_code = 0;
    int32_t main_window_x = 0, main_window_y = 0;
    int32_t active_window_width = 0, active_window_height = 0;
    int32_t active_window_x = 0, active_window_y = 0;
    int32_t graphic_cursor_x = 0, graphic_cursor_y = 0;
    int32_t text_cursor_x = 0, text_cursor_y = 0;

    // font set-up (register list 2)
    int32_t character_height_code = 0, cgrom_charset_code = 0;
    int32_t gt_rom_code = 0, gt_charset_code = 0, gt_width_code = 0;

    // block-transfer set-up (register list 3)
    int32_t s0_start_address = 0, s1_start_address = 0, dest_start_address = 0;
    int32_t s0_image_width = 0, s1_image_width = 0, dest_image_width = 0;
    int32_t s0_x = 0, s0_y = 0, s1_x = 0, s1_y = 0, dest_x = 0, dest_y = 0;
    int32_t s0_depth_code = 0, s1_depth_code = 0, dest_depth_code = 0;
    int32_t rop_code = 0, bte_width = 0, bte_height = 0, alpha_level = 0;
    // Set only by the block transfer window; never read back.
    int32_t bte_operation_code = 0;

    // picture-in-picture set-up (register list 4), for the PIP that
    // selected_pip addresses
    int32_t pip1_enabled = 0, pip2_enabled = 0;
    int32_t pip_display_x = 0, pip_display_y = 0;
    int32_t pip_image_start_address = 0, pip_image_width = 0;
    int32_t pip_image_x = 0, pip_image_y = 0;
    int32_t pip_window_width = 0, pip_window_height = 0;

    // shared words beside the record, in the canvas depth's pixel format
    int32_t foreground_colour = 0;
    int32_t background_colour = 0;
    int32_t selected_pip = 0;

    // False after a refresh in which any read-back came short or failed; the
    // fields of that reply kept their earlier values.
    bool last_refresh_complete = true;

    // Which replies have ever come whole. A field of a reply that never did
    // holds no value of the controller, however it is initialised, and is
    // shown as "_".
    bool identity_read = false;
    bool display_read = false;  // register list 1
    bool font_read = false;     // register list 2
    bool bte_read = false;      // register list 3
    bool pip_read = false;      // register list 4
    bool Nothing_Read() const {
        return !identity_read && !display_read && !font_read && !bte_read && !pip_read;
    }
};

// The model text as windows choose by it: "_" until an identity reply has
// been read whole.
std::string Shown_Model_Text(const ControllerSnapshot& s);

// The four register lists, most significant byte of a multi-byte register
// first, so each group of reply bytes forms a big-endian number.
extern const std::array<uint8_t, 44> kRegisterList1;
extern const std::array<uint8_t, 3> kRegisterList2;
extern const std::array<uint8_t, 37> kRegisterList3;
extern const std::array<uint8_t, 19> kRegisterList4;

// Decoders of each reply, as plain functions of its bytes.
void Decode_Identity(std::span<const uint8_t, 6> b, ControllerSnapshot& s);
void Decode_Display(std::span<const uint8_t, 44> r, ControllerSnapshot& s);
void Decode_Font(std::span<const uint8_t, 3> c, ControllerSnapshot& s);
void Decode_Bte(std::span<const uint8_t, 37> t, ControllerSnapshot& s);
void Decode_Pip(std::span<const uint8_t, 19> p, ControllerSnapshot& s);

// Reads the identity and the four register lists and decodes each reply that
// came whole. Fourteen transfers.
void Get_ZQ5198_Settings(BridgeLink& link, ControllerSnapshot& s);

}  // namespace zq
