#include "record/record_capture.h"

#include <QAbstractSlider>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>

#include "ui/context.h"

namespace zq {

namespace {

// A text as a script argument: line breaks written as \n.
std::string Argument(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\n', QLatin1String("\\n"));
    return text.toStdString();
}

std::string Name(const QWidget* form, const QWidget* control) {
    return Class_Name(form).toStdString() + "." + control->objectName().toStdString();
}

// "Caption: what"; without a what, the listing's last line that is code:
// the call the operation is about comes after the window set-up.
std::string Title(const QWidget* form, const std::string& what,
                  const std::vector<std::string>& listing) {
    std::string text = what;
    for (auto line = listing.rbegin(); text.empty() && line != listing.rend(); ++line)
        if (line->rfind("//", 0) != 0) text = *line;
    // One line in the list: a caption broken over two lines ("Solid\nFill")
    // reads as one.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return form->windowTitle().toStdString() + ": " + (text.empty() ? "(no listing)" : text);
}

}  // namespace

std::vector<std::string> Control_Lines(const QWidget* form,
                                       const std::vector<const QWidget*>& controls) {
    std::vector<std::string> lines;
    std::vector<const QWidget*> seen;
    for (const QWidget* c : controls) {
        if (!c || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
        seen.push_back(c);
        const std::string name = Name(form, c);
        if (const auto* edit = qobject_cast<const QLineEdit*>(c)) {
            lines.push_back("set " + name + " " + Argument(edit->text()));
        } else if (const auto* combo = qobject_cast<const QComboBox*>(c)) {
            if (combo->isEditable())
                lines.push_back("set " + name + " " + Argument(combo->currentText()));
            else if (combo->isEnabled() && combo->currentIndex() >= 0)
                lines.push_back("choose " + name + " #" + std::to_string(combo->currentIndex()));
        } else if (const auto* radio = qobject_cast<const QRadioButton*>(c)) {
            if (radio->isEnabled() && radio->isChecked()) lines.push_back("check " + name + " 1");
        } else if (const auto* box = qobject_cast<const QCheckBox*>(c)) {
            if (box->isEnabled())
                lines.push_back("check " + name + (box->isChecked() ? " 1" : " 0"));
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(c)) {
            // A button that stays down, one of a group: the chosen one.
            if (button->isCheckable() && button->isEnabled() && button->isChecked())
                lines.push_back("check " + name + " 1");
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(c)) {
            lines.push_back("set " + name + " " + Argument(plain->toPlainText()));
        } else if (const auto* rich = qobject_cast<const QTextEdit*>(c)) {
            lines.push_back("set " + name + " " + Argument(rich->toPlainText()));
        } else if (const auto* spin = qobject_cast<const QSpinBox*>(c)) {
            lines.push_back("set " + name + " " + std::to_string(spin->value()));
        } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(c)) {
            lines.push_back("set " + name + " " + std::to_string(slider->value()));
        }
    }
    return lines;
}

std::string Click_Line(const QWidget* form, const QWidget* button) {
    return "click " + Name(form, button);
}

void Record_Operation(OperationRecord& record, const QWidget* form, std::vector<std::string> replay,
                      const OperationResult& result, RecordDetails details) {
    // A line break inside a line (a file name may hold one) would make a
    // line of its own when the script is read, one the user never wrote:
    // such an operation is listed and saved as C, but not replayed.
    const bool splits = std::any_of(replay.begin(), replay.end(), [](const std::string& line) {
        return line.find('\n') != std::string::npos || (!line.empty() && line.back() == '\r');
    });
    if (splits) replay.clear();
    RecordEntry entry;
    entry.window = Class_Name(form).toStdString();
    entry.title = Title(form, details.what, result.listing);
    entry.replay = std::move(replay);
    entry.listing = result.listing;
    entry.code = std::move(details.code);
    entry.no_code = std::move(details.no_code);
    entry.data = details.data;
    entry.bytes = std::move(details.bytes);
    entry.data_name = std::move(details.data_name);
    entry.text_unit = details.text_unit;
    entry.failed = !result.transfers_ok;
    record.Add(std::move(entry));
}

void Record_Listed_Only(OperationRecord& record, const QWidget* form, std::string note,
                        bool failed) {
    RecordEntry entry;
    entry.window = Class_Name(form).toStdString();
    entry.title = Title(form, note, {});
    entry.note = std::move(note);
    entry.failed = failed;
    entry.saved = false;
    record.Add(std::move(entry));
}

}  // namespace zq
