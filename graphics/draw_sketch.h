// The preview sketch of each drawing page: where each of the page's values
// lies, drawn at the page's default values in black on white.
#pragma once

#include <QColor>
#include <QImage>

namespace zq::draw {

inline constexpr int kSketchSize = 350;
// The sketches' own colours, whatever the window's: what is written on a
// sketch is written in its ink.
inline const QColor kSketchInk{Qt::black};
inline const QColor kSketchPaper{Qt::white};

// page counts from 0 in page order (0 Line ... 9 Circle Square); another
// number gives a blank picture.
QImage Draw_Sketch(int page);

}  // namespace zq::draw
