// Names for assistive tools. A screen reader reads a control by its
// accessible name; the toolkit finds one only for captioned buttons and for
// fields with a buddy label, and it names every field in a group box after
// the group ("Active Window" four times). Name_Controls gives each control
// that takes input or a click the name a sighted user reads off the window:
// its caption, the tip of a picture-only button, or for a field the label
// beside it with what it belongs to ("Active Window X", "Line Start Y").
#pragma once

#include <QString>

class QWidget;

namespace zq {

// True for the controls a user types into, picks from or clicks.
bool Takes_Input(const QWidget* w);

// The name Name_Controls gives w (empty where nothing on the window says
// what it is), whatever name it has now.
QString Name_From_Window(const QWidget* w);

// Names every control of window (not those of the windows it owns) that
// takes input or a click and has no name of its own yet. A name that two
// controls of the window would share gets the group or tab page each
// stands in put before it ("Layer 1 Set"). Run once the window is built.
void Name_Controls(QWidget* window);

}  // namespace zq
