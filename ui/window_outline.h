// What a window is made of, kept beside its picture in the user guide: when
// the window's size or its set of controls changes, the picture is out of
// date and is made again.
#pragma once

#include <QString>

class QWidget;

namespace zq {

// "TDrawForm1 650x520" and then one line per named control, "  QPushButton
// Button19", sorted; the toolkit's own inner widgets ("qt_...") are left
// out, and so are the controls of the windows it owns.
QString Window_Outline(const QWidget* window);

}  // namespace zq
