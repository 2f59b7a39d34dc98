// Reads an automation script (--script FILE) into steps. Only QtCore: the
// whole file is checked here, before any window is touched, so a typing
// mistake on line 40 fails at once instead of after 39 steps have run.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zq {

enum class ScriptAction {
    Open,
    Close,
    Page,
    Set,
    Type,
    Leave,
    Key,
    Choose,
    Check,
    Click,
    Mouse,
    Answer,
    File,
    Colour,
    Expect,
    ExpectState,
    ExpectMessage,
    Wait,
    Patience,
    Sim
};

struct ScriptStep {
    int line = 0;  // counted from 1
    ScriptAction action = ScriptAction::Open;
    QString form;     // window class, e.g. TDrawForm1; empty for answer, file, ...
    QString control;  // design name, or the caption when by_caption; empty for a form
    bool by_caption = false;
    // The rest of the line after the one separating blank, exactly; in the
    // text arguments (set, type, choose, expect, expect-message) the two
    // characters \n already stand as a line break.
    QString argument;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    int error_line = 0;  // 0 when the whole text parsed
    QString error;
    bool ok() const { return error_line == 0; }
};

ParsedScript Parse_Script(const QString& text);

// The argument forms below are checked by Parse_Script and read again by the
// runner, so both agree on what a valid argument is.

// "Enter", "Escape", "Tab", "Up", ..., or one character. text is what the
// key types ("\r" for Enter, "\b" for Backspace): key filters judge by it.
struct KeyStroke {
    int key = 0;  // Qt::Key
    QString text;
};
std::optional<KeyStroke> Key_Stroke(const QString& name);
// The stroke that types one character of a "type" argument.
KeyStroke Character_Stroke(QChar ch);

struct MouseStep {
    bool click = false;  // else a move
    int x = 0, y = 0;
};
std::optional<MouseStep> Mouse_Step(const QString& argument);

// "file PATH [INDEX]" or "file cancel". A path is exact and may hold or
// start with blanks; a last word of digits after a blank is the filter index.
struct FileAnswer {
    bool cancel = false;
    QString path;
    int filter_index = 1;
};
std::optional<FileAnswer> File_Answer(const QString& argument);

// "colour #rrggbb" or "colour cancel".
struct ColourAnswer {
    bool cancel = false;
    unsigned rgb = 0;  // 0xRRGGBB
};
std::optional<ColourAnswer> Colour_Answer(const QString& argument);

enum class ScriptAnswer { Ok, Cancel, Yes, No };
std::optional<ScriptAnswer> Answer_Word(const QString& argument);

// Running and Stopped are the states of a window's named timer (the RAM
// view's scroll, Timer1): what a script waits on instead of a fixed wait.
enum class ScriptState { Visible, Hidden, Enabled, Disabled, Checked, Unchecked, Running, Stopped };
std::optional<ScriptState> State_Word(const QString& argument);

// "#3" picks the item at index 3; anything else is an item's text.
std::optional<int> Choice_Index(const QString& argument);

}  // namespace zq
