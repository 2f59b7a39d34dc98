// Binds the value-field rules to real line edits: the key filter to typed
// characters, the exit rule to losing the focus, the conversion to actions.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "fields/value_rules.h"

class QLineEdit;
class QColorDialog;
class QIcon;
class QWidget;

namespace zq {

// The filter sees every typed character before the field does; the exit
// rule runs whenever the field loses the focus. blank_text is what a blank
// field becomes under the blank reset or multiple-of-4 rounding.
void Bind_Value_Field(QLineEdit* edit, KeyFilter filter, ExitRule rule,
                      const QString& blank_text = QStringLiteral("0"));

// The usual value field of a window: EditN with the hex key filter and the
// blank reset, width pixels wide.
QLineEdit* New_Edit_Field(int number, const QString& text, QWidget* parent, int width);

// Runs a field's exit rule now, as losing the focus would.
void Run_Exit_Rule(QLineEdit* edit);

// Converts a field's text for an action. On failure shows the conversion
// message (caption: the application title) and returns nothing; the field
// is left as it is.
std::optional<int32_t> Read_Field(QLineEdit* edit);

// The Palette Tool: opens the application's colour dialog and writes the
// picked colour into the field in the format of depth_code. Cancel, or a
// depth code without a format, leaves the field unchanged.
void Palette_Tool(QLineEdit* edit, QColorDialog& dialog, int depth_code);

// The Palette Tool button's picture: four swatches.
QIcon Palette_Icon();

}  // namespace zq
