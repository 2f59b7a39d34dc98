// The texts the status window shows for each snapshot field.
#pragma once

#include <string>
#include <vector>

#include "state/snapshot.h"

namespace zq {

std::string Depth_Text(int code);
std::string Character_Height_Text(int code);
std::string Cgrom_Charset_Text(int code);
std::string Gt_Rom_Text(int code);
std::string Gt_Charset_Text(int code);
std::string Gt_Width_Text(int code);
std::string Rop_Text(int code);
// "( x , y )" and "w x h", with exactly those blanks.
std::string Pair_Text(int32_t x, int32_t y);
std::string Size_Text(int32_t w, int32_t h);
// Numbers are shown unsigned.
std::string Unsigned_Text(int32_t v);

struct StatusValue {
    const char* label;  // objectName of the value label, e.g. "Label66"
    std::string text;
};

// Every value label of the three pages, in page order.
std::vector<StatusValue> Status_Values(const ControllerSnapshot& s);

}  // namespace zq
