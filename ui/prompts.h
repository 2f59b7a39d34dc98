// The one seam for everything modal: message boxes, file dialogs and the
// colour dialog. A person sees real dialogs; tests and --script queue their
// answers instead. Every message also goes to the trace.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class QColorDialog;
class QWidget;

namespace zq {

class Trace;

class Prompts {
public:
    enum class Answer { Ok, Cancel, Yes, No };

    struct FileChoice {
        QString path;
        int filter_index = 1;  // counted from 1
    };

    // A modal box with only an OK button (or, with ask, Yes and No).
    void Message(const QString& caption, const QString& text);
    Answer Ask(const QString& caption, const QString& text);  // Yes / No

    // filter in the form "Binary File (*.bin);;All (*)"; nullopt on cancel.
    std::optional<FileChoice> Open_File(QWidget* parent, const QString& title,
                                        const QString& filter, int filter_index = 1);
    // Several files chosen at once, in the order chosen; empty on cancel.
    // Scripted, it takes one queued answer.
    QStringList Open_Files(QWidget* parent, const QString& title, const QString& filter);
    std::optional<FileChoice> Save_File(QWidget* parent, const QString& title,
                                        const QString& filter, const QString& default_suffix);
    // Opens an address in the user's default browser; scripted, it is only
    // recorded (last_url) so tests start no browser.
    void Open_Url(const QString& url);
    const QString& last_url() const { return last_url_; }

    // Runs the application's one colour dialog; nullopt on cancel.
    std::optional<QColor> Choose_Colour(QColorDialog& dialog);

    // --- automation ---------------------------------------------------------
    // Scripted: no dialog is shown. Queued answers are taken in order; with
    // none queued a message box is answered OK and a file or colour dialog
    // is cancelled.
    void Set_Scripted(bool scripted) { scripted_ = scripted; }
    bool scripted() const { return scripted_; }
    void Queue_Answer(Answer a) { answers_.push_back(a); }
    void Queue_File(std::optional<FileChoice> f) { files_.push_back(std::move(f)); }
    void Queue_Colour(std::optional<QColor> c) { colours_.push_back(c); }
    // Scripted, run when a question is asked, before its answer is taken: a
    // test holds the question open there (running events, as a person
    // reading the box would).
    std::function<void()> while_asked;

    const QString& last_caption() const { return last_caption_; }
    const QString& last_text() const { return last_text_; }
    int message_count() const { return message_count_; }

    void set_trace(Trace* trace) { trace_ = trace; }

private:
    void record(const QString& caption, const QString& text);

    bool scripted_ = false;
    std::deque<Answer> answers_;
    std::deque<std::optional<FileChoice>> files_;
    std::deque<std::optional<QColor>> colours_;
    QString last_caption_, last_text_, last_url_;
    int message_count_ = 0;
    Trace* trace_ = nullptr;
};

Prompts& prompts();

}  // namespace zq
