// The display RAM view without widgets: the view position block, the
// slider maxima and the scroll function's next step.
#pragma once

#include <cstdint>
#include <string>

namespace zq::ramview {

inline constexpr int kXMaximum = 8184;  // TrackBar1's range at creation
inline constexpr int kYMaximum = 7163;  // TrackBar2's
// The Y maximum a show writes is this minus the panel height.
inline constexpr int32_t kYLimit = 8188;
inline constexpr int kBlockLength = 4;

// The controller places the main window at multiples of 4 along X.
inline int Round_X(int position) {
    return position / 4 * 4;
}

// X (rounded down to a multiple of 4) and Y, big-endian 16 bits each.
void Lay_View_Block(int x_position, int y_position, uint8_t* out);

// limit minus size in unsigned decimal. A canvas narrower than the panel
// leaves no room to move, so a negative difference gives "0" rather than a
// ten-digit number that no field could convert.
std::string Maximum_Text(int32_t limit, int32_t size);

enum class Scroll { Right, Down, Stop };
// One tick of the scroll timer: along the chosen direction while the
// slider is below its maximum, else stop.
Scroll Next_Scroll(bool horizontal, int x, int x_maximum, bool vertical, int y, int y_maximum);

}  // namespace zq::ramview
