/*
 * Lays out the view position bytes, works out slider maxima and picks the next scroll step, each
 * from its arguments alone.
 */
#include "tools/ram_view_block.h"

namespace zq::ramview {

void Lay_View_Block(int x_position, int y_position, uint8_t* out) {
    const auto x = static_cast<uint16_t>(Round_X(x_position));
    const auto y = static_cast<uint16_t>(y_position);
    out[0] = uint8_t(x >> 8);
    out[1] = uint8_t(x);
    out[2] = uint8_t(y >> 8);
    out[3] = uint8_t(y);
}

std::string Maximum_Text(int32_t limit, int32_t size) {
    // 64 bits, so that even extreme limit and size values cannot overflow the subtraction.
    const int64_t room = int64_t(limit) - int64_t(size);
    return std::to_string(room < 0 ? 0 : room);
}

Scroll Next_Scroll(bool horizontal, int x, int x_maximum, bool vertical, int y, int y_maximum) {
    if (horizontal && x < x_maximum) return Scroll::Right;
    if (vertical && y < y_maximum) return Scroll::Down;
    return Scroll::Stop;
}

}  // namespace zq::ramview
