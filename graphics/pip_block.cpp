/*
 * Holds the arithmetic and text rules of the PIP windows as plain functions without shared state.
 * Settings become field texts, the texts are repaired and checked, and the settings read back from
 * them are laid into a block and listed. Two further functions convert between panel pixels and
 * display positions.
 */
#include "graphics/pip_block.h"

#include <algorithm>

#include "fields/value_rules.h"
#include "link/block_bytes.h"
#include "state/layers.h"

namespace zq::pip {

namespace {

// Edit1, Edit3 and Edit5 hold values the controller takes in steps of 4.
constexpr std::array<ExitRule, kFieldCount> kFieldRules = {
    ExitRule::MultipleOf4, ExitRule::BlankReset,  ExitRule::MultipleOf4,
    ExitRule::BlankReset,  ExitRule::MultipleOf4, ExitRule::BlankReset};

// Text that does not convert is not zero, so Validate lets it pass and leaves the failure to
// whoever reads the field.
bool Is_Zero(const std::string& text) {
    const auto v = Convert_Integer(text);
    return v && *v == 0;
}

// With a panel of 1024 shown 256 wide the scale is 4, so a mouse at 300 is held at 255 and gives
// 1020.
uint32_t Scaled(int mouse, int panel, int shown) {
    if (shown <= 0 || panel <= 0) return 0;
    const uint32_t scale = static_cast<uint32_t>(panel) / static_cast<uint32_t>(shown);
    return static_cast<uint32_t>(std::clamp(mouse, 0, shown - 1)) * scale;
}

}  // namespace

// The order has to match kFieldRules and the list of targets in TPIPForm1::Send.
FieldTexts Field_Texts(const PipSettings& s) {
    return {std::to_string(s.window_width), std::to_string(s.window_height),
            std::to_string(s.image_x),      std::to_string(s.image_y),
            std::to_string(s.display_x),    std::to_string(s.display_y)};
}

bool Validate(FieldTexts& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = Apply_Exit_Rule(kFieldRules[i], texts[i]).text;
    // "00" or "0x0" is as empty a window as "0".
    return !Is_Zero(texts[0]) && !Is_Zero(texts[1]);
}

// Writes bytes 0 to 19, so out needs room for kBlockLength bytes.
void Lay_Block(bool on, int pip_number, const PipSettings& s, uint8_t* out) {
    out[0] = on ? 1 : 0;
    out[1] = static_cast<uint8_t>(pip_number);
    Put_Be32(out + 2, s.start_address);
    Put_Be16(out + 6, s.image_x);
    Put_Be16(out + 8, s.image_y);
    Put_Be16(out + 10, s.image_width);
    Put_Be16(out + 12, s.display_x);
    Put_Be16(out + 14, s.display_y);
    Put_Be16(out + 16, s.window_width);
    Put_Be16(out + 18, s.window_height);
}

// Needs a block already laid. An image_x of 65540 is listed in full, though the block carries 4.
std::string Listing(const uint8_t* block, const PipSettings& s) {
    std::string line = "PIP(" + std::to_string(int(block[0])) + "," + std::to_string(int(block[1]));
    for (uint32_t v : {s.start_address, s.image_x, s.image_y, s.image_width, s.display_x,
                       s.display_y, s.window_width, s.window_height})
        line += "," + std::to_string(v);
    return line + ");";
}

// Layer_At counts from 1, the layer list from 0: layer 3 becomes 2.
std::optional<int> Layer_Of(const std::string& model_text, uint32_t start_address) {
    if (const auto layer = Layer_At(model_text, start_address)) return *layer - 1;
    return std::nullopt;
}

Point Display_Position(int mouse_x, int mouse_y, int panel_width, int panel_height, int shown_width,
                       int shown_height) {
    return {Scaled(mouse_x, panel_width, shown_width), Scaled(mouse_y, panel_height, shown_height)};
}

Area Panel_Area(const PipSettings& s, int panel_width, int panel_height, int shown_width,
                int shown_height) {
    const auto scale = [](int panel, int shown) {
        // Falling back to 1 keeps the divisions below from dividing by zero.
        return shown > 0 && panel >= shown ? int64_t(panel / shown) : int64_t(1);
    };
    const int64_t sx = scale(panel_width, shown_width), sy = scale(panel_height, shown_height);
    // At scale 4 a window 2 pixels wide would shrink to 0, so it is raised to 1.
    return {int(s.display_x / sx), int(s.display_y / sy),
            int(std::max<int64_t>(1, s.window_width / sx)),
            int(std::max<int64_t>(1, s.window_height / sy))};
}

std::string On_Instruction(int pip_number) {
    if (pip_number == 2)
        return "Click mouse's left button on the blue area for moving PIP2 Window.\n"
               "Click the button again to fix the PIP2 window's positionon on display \nwindow.";
    return "Click mouse's left button on the blue area for moving PIP1 Window.\n"
           "Click the button again to fix the PIP1 window's position on display \nwindow.";
}

std::string Off_Instruction(int pip_number) {
    const std::string pip = "PIP" + std::to_string(pip_number);
    return "Please set " + pip + " Window's parameters,\nand turn on " + pip + " window function.";
}

}  // namespace zq::pip
