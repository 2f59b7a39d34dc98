// The preview sketch of each drawing page: where each of the page's values
// lies, drawn at the page's default values in black on white.
#pragma once

#include <QImage>

namespace zq::draw {

inline constexpr int kSketchSize = 350;

// page counts from 0 in page order (0 Line ... 9 Circle Square); another
// number gives a blank picture.
QImage Draw_Sketch(int page);

}  // namespace zq::draw
