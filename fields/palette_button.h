// The Palette Tool button that stands beside every colour field: one look
// for all windows.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace zq {

// The grey hint beside a foreground colour field: pure red at each depth.
inline constexpr const char* kRedColourHint =
    "e.g. color : red           24bpp:  0xff0000, 16bpp:  0xf800,          8bpp:  0xe0";

// A small button with the four-swatch picture, its object name and hint.
QPushButton* New_Palette_Button(QWidget* parent, const QString& object_name, const QString& hint);

}  // namespace zq
