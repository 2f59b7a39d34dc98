// The Palette Tool button that stands beside every colour field: one look
// for all windows.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace zq {

// A small button with the four-swatch picture, its object name and hint.
QPushButton* New_Palette_Button(QWidget* parent, const QString& object_name,
                                const QString& hint);

}  // namespace zq
