/*
 * Turns script text into steps, one line at a time, and stops at the first line that is wrong. The
 * first word of a line is looked up in a table that says what target and what kind of argument
 * must follow; the target is read, then the rest of the line is judged as that kind. A step keeps
 * its argument as text, not as the value read from it: the runner calls the same small readers
 * again and uses their results unchecked. A form accepted here but not by its reader would
 * therefore break the runner.
 */
#include "automation/script_parser.h"

#include "automation/script_result.h"
#include "automation/sim_syntax.h"

#include <QRegularExpression>

#include <array>

namespace zq {

namespace {

// What must stand between the action word and its argument. Form refuses a dot, Control insists on
// one, and FormOrControl takes either, leaving the step's control empty when the form itself is
// meant.
enum class Target { None, Form, Control, FormOrControl };
// Selects the case in Check_Argument, which decides whether blanks around the argument count and
// which reader judges it.
enum class Argument { None, Text, Key, Bit, Mouse, Answer, File, Colour, State, Wait, Sim };

// One row for each action word. A new action needs a row here and a case in the runner's Run_Step;
// without that case the step would end in a default branch and pass without doing anything.
struct ActionInfo {
    const char* word;
    ScriptAction action;
    Target target;
    Argument argument;
};

// Words are compared exactly, so "Click" is unknown. "wait" and "patience" share one argument
// kind, as both take milliseconds.
constexpr std::array kActions{
    ActionInfo{"open", ScriptAction::Open, Target::Form, Argument::None},
    ActionInfo{"close", ScriptAction::Close, Target::Form, Argument::None},
    ActionInfo{"page", ScriptAction::Page, Target::Control, Argument::None},
    ActionInfo{"set", ScriptAction::Set, Target::Control, Argument::Text},
    ActionInfo{"type", ScriptAction::Type, Target::Control, Argument::Text},
    ActionInfo{"leave", ScriptAction::Leave, Target::Control, Argument::None},
    ActionInfo{"key", ScriptAction::Key, Target::Control, Argument::Key},
    ActionInfo{"choose", ScriptAction::Choose, Target::Control, Argument::Text},
    ActionInfo{"check", ScriptAction::Check, Target::Control, Argument::Bit},
    ActionInfo{"click", ScriptAction::Click, Target::Control, Argument::None},
    ActionInfo{"mouse", ScriptAction::Mouse, Target::Control, Argument::Mouse},
    ActionInfo{"answer", ScriptAction::Answer, Target::None, Argument::Answer},
    ActionInfo{"file", ScriptAction::File, Target::None, Argument::File},
    ActionInfo{"colour", ScriptAction::Colour, Target::None, Argument::Colour},
    ActionInfo{"expect", ScriptAction::Expect, Target::Control, Argument::Text},
    ActionInfo{"expect-state", ScriptAction::ExpectState, Target::FormOrControl, Argument::State},
    ActionInfo{"expect-message", ScriptAction::ExpectMessage, Target::None, Argument::Text},
    ActionInfo{"wait", ScriptAction::Wait, Target::None, Argument::Wait},
    ActionInfo{"patience", ScriptAction::Patience, Target::None, Argument::Wait},
    ActionInfo{"sim", ScriptAction::Sim, Target::None, Argument::Sim},
};

// Only space and tab separate. Any other character, even a carriage return in mid-line, belongs to
// the word or argument around it.
bool Is_Blank(QChar c) {
    return c == u' ' || c == u'\t';
}

// ASCII only: an accented letter ends the name, and Read_Target then refuses the line instead of
// looking for a shortened name.
bool Is_Name_Char(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

// Reads a design name (a form class or a control name) starting at pos.
QString Read_Name(const QString& line, qsizetype& pos) {
    // Leaves pos on the first character that is no part of the name. With no name at pos the
    // result is empty and pos stays put; callers treat that as an error.
    const qsizetype start = pos;
    while (pos < line.size() && Is_Name_Char(line[pos])) ++pos;
    return line.mid(start, pos - start);
}

// Reads Form, Form.Name or Form."Caption" at pos into the step; why not when
// the target is malformed.
Result<> Read_Target(const QString& line, qsizetype& pos, Target target, const QString& word,
                     ScriptStep& step) {
    // Expects pos on the first character of the target and, on success, leaves it at the end of
    // the line or on the blank before the argument. In "set Main.Edit1 abc" pos starts at 4, stops
    // at the dot at 8, and ends on the blank at 14.
    step.form = Read_Name(line, pos);
    if (step.form.isEmpty()) {
        return Refused(
            target == Target::Form
                ? QString("'%1' needs a window class").arg(word)
                : QString("'%1' needs a control: Form.Name or Form.\"Caption\"").arg(word));
    }
    if (pos < line.size() && line[pos] == u'.') {
        if (target == Target::Form)
            return Refused(QString("'%1' names a window, not a control").arg(word));
        ++pos;
        if (pos < line.size() && line[pos] == u'"') {
            // The caption ends at the very next quote, as there is no escape; a control whose
            // caption holds a quote has to be named by its object name. Blanks and dots inside the
            // quotes are part of the caption.
            const qsizetype close = line.indexOf(u'"', pos + 1);
            if (close < 0) return Refused("the caption has no closing quote");
            // With the opening quote at 10 and the closing one at 13, this takes the 2 characters
            // from 11 on.
            step.control = line.mid(pos + 1, close - pos - 1);
            step.by_caption = true;
            pos = close + 1;
            if (step.control.isEmpty()) return Refused("the caption is empty");
        } else {
            step.control = Read_Name(line, pos);
            if (step.control.isEmpty()) return Refused("a control name must follow the dot");
        }
    } else if (target == Target::Control) {
        return Refused(QString("'%1' needs a control: Form.Name or Form.\"Caption\"").arg(word));
    }
    // Something glued to the target, as in Main."OK"x, is refused here. Parse_Script depends on
    // it: it drops one character after the target without looking, and that must be a blank.
    if (pos < line.size() && !Is_Blank(line[pos]))
        return Refused(
            QString("unexpected '%1' after %2").arg(line[pos]).arg(line.left(pos).trimmed()));
    return {};
}

// Checks (and for the word-like kinds, trims) the argument; why not if it
// does not fit the action.
Result<> Check_Argument(Argument kind, const QString& word, const ScriptStep& step,
                        QString& argument) {
    // The argument is changed in place, and what is left in it becomes the step's argument. Kinds
    // that trim do so before judging, so the runner reads the very text that was accepted.
    switch (kind) {
        case Argument::None:
            if (!argument.trimmed().isEmpty())
                return Refused(
                    QString("'%1' takes no argument, found '%2'").arg(word, argument.trimmed()));
            argument.clear();
            return {};
        case Argument::Text:
            // Every such pair is turned into a line break and there is no way to write the two
            // characters literally. Other backslashes stay as they are, and so do blanks at either
            // end.
            argument.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            return {};
        case Argument::Key:
            // Not trimmed: "key Form.Edit1  " presses the space bar.
            if (!Key_Stroke(argument)) return Refused(QString("unknown key '%1'").arg(argument));
            return {};
        case Argument::Bit:
            // Stored trimmed because the runner only compares with "1" and takes anything else as
            // off.
            argument = argument.trimmed();
            if (argument != "0" && argument != "1")
                return Refused(QString("'check' takes 1 or 0, found '%1'").arg(argument));
            return {};
        case Argument::Mouse:
            argument = argument.trimmed();
            if (!Mouse_Step(argument))
                return Refused(
                    QString("'mouse' takes move X Y or click X Y, found '%1'").arg(argument));
            return {};
        case Argument::Answer:
            argument = argument.trimmed();
            if (!Answer_Word(argument))
                return Refused(
                    QString("'answer' takes ok, cancel, yes or no, found '%1'").arg(argument));
            return {};
        case Argument::File:
            // Not trimmed: a path may start or end with blanks.
            if (argument.contains(QChar(u'\0')))
                return Refused("'file': a file name cannot hold a NUL character");
            // Only judged here; the text is stored untouched and the runner splits it into path
            // and index again.
            if (!File_Answer(argument))
                return Refused(
                    QString("'file' takes a path and an optional filter index, or cancel"));
            return {};
        case Argument::Colour:
            argument = argument.trimmed();
            if (!Colour_Answer(argument))
                return Refused(
                    QString("'colour' takes #rrggbb or cancel, found '%1'").arg(argument));
            return {};
        case Argument::State: {
            argument = argument.trimmed();
            const auto state = State_Word(argument);
            if (!state) {
                return Refused(QString("unknown state '%1' (visible, hidden, enabled, disabled, "
                                       "checked, unchecked, running, stopped)")
                                   .arg(argument));
            }
            // The word alone is valid, so the target has to be looked at too: a form can only be
            // visible, hidden, enabled or disabled.
            if ((*state == ScriptState::Checked || *state == ScriptState::Unchecked) &&
                step.control.isEmpty())
                return Refused(
                    QString("a window is neither checked nor unchecked; name a control"));
            if ((*state == ScriptState::Running || *state == ScriptState::Stopped) &&
                step.control.isEmpty())
                return Refused(QString("a window is neither running nor stopped; name its timer"));
            return {};
        }
        case Argument::Wait: {
            argument = argument.trimmed();
            bool ok = false;
            // toInt also fails above 2147483647, so the runner can convert the same text without a
            // check. 0 is allowed; for "patience" it means that expectations are tried once.
            const int ms = argument.toInt(&ok, 10);
            if (!ok || ms < 0)
                return Refused(QString("'%1' takes milliseconds, found '%2'").arg(word, argument));
            return {};
        }
        case Argument::Sim:
            // The reason is already in bytes, so it is passed on as it is and not through Refused,
            // which takes a QString.
            if (const auto command = Parse_Sim_Command(argument); !command)
                return Failure{command.reason()};
            return {};
    }
    return {};
}

}  // namespace

// On an error the steps read so far stay in the result, so ok() must be asked before steps is
// used. Text with nothing but blank lines and comments is valid and gives no steps.
ParsedScript Parse_Script(const QString& text) {
    ParsedScript result;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);  // files written on Windows
        // Skipped lines are counted as well, so the number matches what an editor shows.
        const int number = static_cast<int>(i) + 1;

        qsizetype pos = 0;
        while (pos < line.size() && Is_Blank(line[pos])) ++pos;
        // "#" starts a comment only as the first character that is not blank. Further on it
        // belongs to the argument, as in "colour #ff8000" or a choice of "#3".
        if (pos == line.size() || line[pos] == u'#') continue;

        const qsizetype word_start = pos;
        while (pos < line.size() && !Is_Blank(line[pos])) ++pos;
        const QString word = line.mid(word_start, pos - word_start);

        const ActionInfo* info = nullptr;
        // The loop does not stop at a match, so if two rows had the same word the later one would
        // win.
        for (const auto& a : kActions)
            if (word == QLatin1String(a.word)) info = &a;
        if (!info) {
            result.error_line = number;
            result.error = QString("unknown action '%1'").arg(word);
            return result;
        }

        ScriptStep step;
        step.line = number;
        step.action = info->action;
        // Starts out as success, so an action without a target goes straight on to its argument.
        Result<> read;
        if (info->target != Target::None) {
            while (pos < line.size() && Is_Blank(line[pos])) ++pos;
            read = Read_Target(line, pos, info->target, word, step);
        }
        // Here pos is at the end of the line or on the one blank to drop. "set Main.Edit1  abc"
        // with two blanks gives " abc", and "set Main.Edit1" gives an empty text, which is valid
        // and empties the field.
        if (read) {
            // One blank separates what comes before from the argument.
            QString argument = pos < line.size() ? line.mid(pos + 1) : QString();
            read = Check_Argument(info->argument, word, step, argument);
            // Taken after the check, which may have trimmed it or put in line breaks.
            step.argument = argument;
        }
        if (!read) {
            result.error_line = number;
            result.error = Reason_Text(read);
            return result;
        }
        result.steps.push_back(std::move(step));
    }
    return result;
}

// A single character is taken first and stands for itself, so "key Main.Edit1" followed by two
// blanks presses space. Longer names are looked up without regard to case. An empty name finds
// nothing and is refused.
std::optional<KeyStroke> Key_Stroke(const QString& name) {
    if (name.size() == 1) return Character_Stroke(name[0]);
    struct Named {
        const char* name;
        int key;
        const char* text;
    };
    // The arrow and paging keys, Home and End carry no text, since they type nothing; the others
    // carry the control character or blank they send.
    static constexpr Named kNamed[] = {
        {"Enter", Qt::Key_Return, "\r"},
        {"Return", Qt::Key_Return, "\r"},
        {"Escape", Qt::Key_Escape, "\x1b"},
        {"Tab", Qt::Key_Tab, "\t"},
        {"Backspace", Qt::Key_Backspace, "\b"},
        {"Delete", Qt::Key_Delete, "\x7f"},
        {"Space", Qt::Key_Space, " "},
        {"Up", Qt::Key_Up, ""},
        {"Down", Qt::Key_Down, ""},
        {"Left", Qt::Key_Left, ""},
        {"Right", Qt::Key_Right, ""},
        {"Home", Qt::Key_Home, ""},
        {"End", Qt::Key_End, ""},
        {"PageUp", Qt::Key_PageUp, ""},
        {"PageDown", Qt::Key_PageDown, ""},
    };
    for (const auto& n : kNamed)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return KeyStroke{n.key, QString::fromLatin1(n.text)};
    return std::nullopt;
}

// 'a' and 'A' both give key 0x41 and differ only in the text, which is what keeps the case. A line
// break has to become Return with "\r", the same stroke as the named Enter.
KeyStroke Character_Stroke(QChar ch) {
    if (ch == u'\n') return {Qt::Key_Return, QStringLiteral("\r")};
    if (ch == u'\t') return {Qt::Key_Tab, QStringLiteral("\t")};
    // Qt names the keys of printable characters by their upper-case code.
    return {static_cast<int>(ch.toUpper().unicode()), QString(ch)};
}

// Any run of white space separates the words, but there must be exactly three. "click 12 7" gives
// a click at x 12, y 7; a minus sign is accepted, so a point left of or above the origin can be
// named.
std::optional<MouseStep> Mouse_Step(const QString& argument) {
    const QStringList words = argument.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (words.size() != 3 || (words[0] != "move" && words[0] != "click")) return std::nullopt;
    bool ok_x = false, ok_y = false;
    MouseStep step{words[0] == "click", words[1].toInt(&ok_x, 10), words[2].toInt(&ok_y, 10)};
    if (!ok_x || !ok_y) return std::nullopt;
    return step;
}

std::optional<FileAnswer> File_Answer(const QString& argument) {
    if (argument.isEmpty()) return std::nullopt;
    // Only the exact word cancels. A file of that name can still be reached by a longer path such
    // as ./cancel.
    if (argument == "cancel") return FileAnswer{true, {}, 1};
    // The last blank before a final run of digits separates the index; the
    // path is everything before that blank, exactly. Read by hand: a path
    // may hold kept bytes (lone surrogates), which a regular expression
    // refuses to match at all.
    qsizetype digits = argument.size();
    while (digits > 0 && argument[digits - 1] >= u'0' && argument[digits - 1] <= u'9') --digits;
    // In "out.hex 2" the scan stops with digits at 8 and finds the blank at 7, so the path is
    // "out.hex" and the index 2. In "log2024" a letter stands before the digits, so all of it is
    // the path. At least 2 is asked so that one character of path remains before the blank: " 5"
    // is a path, not an index.
    const bool has_index = digits < argument.size() && digits >= 2 &&
                           (argument[digits - 1] == u' ' || argument[digits - 1] == u'\t');
    if (!has_index) return FileAnswer{false, argument, 1};
    bool number = false;
    const int index = argument.mid(digits).toInt(&number);
    // Once a blank and digits are found they count as an index, so "out.hex 0" or a number too big
    // for int is refused and not taken as part of the path.
    if (!number || index < 1) return std::nullopt;  // filter indexes count from 1
    return FileAnswer{false, argument.left(digits - 1), index};
}

std::optional<ColourAnswer> Colour_Answer(const QString& argument) {
    if (argument == "cancel") return ColourAnswer{true, 0};
    static const QRegularExpression kHex("^#[0-9A-Fa-f]{6}$");
    if (!kHex.match(argument).hasMatch()) return std::nullopt;
    // The pattern has ensured six hex digits, so the conversion needs no check: "#ff8000" gives
    // 0xff8000.
    return ColourAnswer{false, argument.mid(1).toUInt(nullptr, 16)};
}

std::optional<ScriptAnswer> Answer_Word(const QString& argument) {
    if (argument == "ok") return ScriptAnswer::Ok;
    if (argument == "cancel") return ScriptAnswer::Cancel;
    if (argument == "yes") return ScriptAnswer::Yes;
    if (argument == "no") return ScriptAnswer::No;
    return std::nullopt;
}

// Lower case only, like Answer_Word. A word added here also has to go into the list in
// Check_Argument's message.
std::optional<ScriptState> State_Word(const QString& argument) {
    if (argument == "visible") return ScriptState::Visible;
    if (argument == "hidden") return ScriptState::Hidden;
    if (argument == "enabled") return ScriptState::Enabled;
    if (argument == "disabled") return ScriptState::Disabled;
    if (argument == "checked") return ScriptState::Checked;
    if (argument == "unchecked") return ScriptState::Unchecked;
    if (argument == "running") return ScriptState::Running;
    if (argument == "stopped") return ScriptState::Stopped;
    return std::nullopt;
}

// "#0" is the first index. A bare "3" gives nothing and so is an item's text, and so is a "#"
// number too big for int.
std::optional<int> Choice_Index(const QString& argument) {
    static const QRegularExpression kIndex("^#(\\d+)$");
    const auto match = kIndex.match(argument);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const int index = match.captured(1).toInt(&ok);
    if (!ok) return std::nullopt;
    return index;
}

}  // namespace zq
