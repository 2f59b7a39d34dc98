// The picture-in-picture window's rules without any widget: the settings a
// PIP window keeps, the check of its six fields, the block for request 0x80,
// its listing line, the layer choice of the layered models and the mapping
// of a mouse position on the quarter-size panel to a display position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zq::pip {

inline constexpr int kBlockLength = 20;
inline constexpr int kFieldCount = 6;  // Edit1 to Edit6

// What the window remembers of one PIP window between selections.
struct PipSettings {
    uint32_t start_address = 0;
    uint32_t image_width = 0;
    uint32_t window_width = 0, window_height = 0;
    uint32_t image_x = 0, image_y = 0;
    uint32_t display_x = 0, display_y = 0;

    bool operator==(const PipSettings&) const = default;
};

// The six fields in the order Edit1 to Edit6: window width, window height,
// image X, image Y, display X, display Y.
using FieldTexts = std::array<std::string, kFieldCount>;
FieldTexts Field_Texts(const PipSettings& s);

// Repairs the fields as leaving them would (blank becomes "0"; the window
// width, image X and display X round down to a multiple of 4) and says
// whether the window may be sent: a zero width or height is never sent.
bool Validate(FieldTexts& texts);

// The 20-byte block from byte 0 of out: on/off, PIP number (1 or 2), then
// the settings, 16-bit values as their low 16 bits, all big-endian.
void Lay_Block(bool on, int pip_number, const PipSettings& s, uint8_t* out);

// The listing line of a sent block: on/off and the PIP number as the block
// carries them, the settings in full.
std::string Listing(const uint8_t* block, const PipSettings& s);

// The layer (0 to 2) whose start address is the given one.
std::optional<int> Layer_Of(const std::string& model_text, uint32_t start_address);

// The display position under the mouse on the quarter-size panel. Each
// scale is the whole quotient of the panel size by the shown size; the
// mouse is held inside the shown area, since a move that started inside
// can report positions beyond it.
struct Point {
    uint32_t x = 0, y = 0;
};
Point Display_Position(int mouse_x, int mouse_y, int panel_width, int panel_height, int shown_width,
                       int shown_height);

// Where a PIP window lies on the panel, in the panel's pixels: the inverse
// of Display_Position, at least one pixel each way.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};
Area Panel_Area(const PipSettings& s, int panel_width, int panel_height, int shown_width,
                int shown_height);

// Label15's two texts for PIP 1 or 2.
std::string On_Instruction(int pip_number);
std::string Off_Instruction(int pip_number);

}  // namespace zq::pip
