// The "C code" listing under each function window: one look and one
// keyboard behaviour for all of them. The listing is there to be read and
// copied, so Tab and Shift+Tab move on to the next control instead of
// typing a tab character into it.
#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace zq {

// An unwrapped listing named object_name ("Memo1").
QPlainTextEdit* New_Code_Listing(QWidget* parent, const QString& object_name = "Memo1");

}  // namespace zq
