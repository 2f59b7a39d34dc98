// What each script action does to one control. The runner finds the form and
// sequences the steps; these functions only drive widgets, and return done or
// why not, so the runner can report it against the script line.
#pragma once

#include <QString>

#include <optional>

#include "automation/script_parser.h"
#include "base/result.h"

class QWidget;

namespace zq {
class BridgeSession;
}

namespace zq::script {

// Form.Name: the one widget of that object name anywhere inside the form.
// Form."Caption": the one button (push, tool, check or radio), else label,
// else group box, else tab page (by its tab's text) with that caption, an
// accelerator "&" ignored; for "page" tab pages are looked at first. Why not
// when there is none, or when the first kind that has the caption has it more
// than once (the reason says how many).
Result<QWidget*> Find_Control(QWidget* form, const ScriptStep& step);

// As a paste would: a field's text is replaced without its key filter.
Result<> Set_Value(QWidget* control, const QString& text);
// Through the normal key event path, so key filters see every character.
Result<> Type_Text(QWidget* control, const QString& text, BridgeSession* session);
Result<> Press_Key(QWidget* control, const KeyStroke& stroke);
// Delivers exactly one focus-out, so exit rules run once.
Result<> Leave(QWidget* control);
Result<> Choose(QWidget* control, const QString& choice);
Result<> Check(QWidget* control, bool on);
Result<> Click(QWidget* control);
Result<> Show_Page(QWidget* control);
Result<> Mouse(QWidget* control, const MouseStep& mouse);

// What "expect" compares; nothing for a control that shows no text.
std::optional<QString> Text_Of(QWidget* control);
// Whether the control (or the form itself) is in the state; nothing when the
// state does not apply, such as "checked" for a label.
std::optional<bool> In_State(QWidget* control, QWidget* form, ScriptState state);

}  // namespace zq::script
