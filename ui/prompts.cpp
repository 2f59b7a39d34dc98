#include "ui/prompts.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QUrl>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "files/input_file.h"
#include "files/run_files.h"
#include "link/trace.h"
#include "files/name_bytes.h"

namespace zq {

Prompts& prompts() {
    static Prompts instance;
    return instance;
}

void Prompts::record(const QString& caption, const QString& text) {
    last_caption_ = caption;
    last_text_ = text;
    ++message_count_;
    if (trace_) {
        trace_->write("message caption=" + zq::quoted(caption.toStdString()) +
                      " text=" + zq::quoted(text.toStdString()));
    }
}

void Prompts::Message(const QString& caption, const QString& text) {
    record(caption, text);
    if (scripted_) {
        if (!answers_.empty()) answers_.pop_front();
        return;
    }
    // No owner window: the box stands on its own, as the tool's messages do.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.exec();
}

Prompts::Answer Prompts::Ask(const QString& caption, const QString& text) {
    record(caption, text);
    if (scripted_) {
        if (while_asked) while_asked();
        if (answers_.empty()) return Answer::Yes;
        const Answer a = answers_.front();
        answers_.pop_front();
        return a == Answer::Ok ? Answer::Yes : a;
    }
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

namespace {

// A chosen input that is an output the run writes at its end (the --record
// file) is refused with a message, as if the dialog had been cancelled, and
// the run goes on; one that is taken is kept from being written over.
bool Usable_As_Input(const QString& path) {
    const std::string name = Path_Bytes(path);
    if (const Result<> read = run_files().Check_Read(name); !read) {
        prompts().Message(
            "Warning!!",
            QString::fromStdString("Cannot read " + Shown_Name(name) + ": " + read.reason() +
                                   ", whose text is replaced when the tool ends."));
        return false;
    }
    // From now on no output of the run may be written over it.
    run_files().Add_Input("a file this run has read", name);
    return true;
}

}  // namespace

std::optional<Prompts::FileChoice> Prompts::Open_File(QWidget* parent, const QString& title,
                                                      const QString& filter, int filter_index) {
    std::optional<FileChoice> chosen;
    if (scripted_) {
        if (files_.empty()) return std::nullopt;
        chosen = files_.front();
        files_.pop_front();
    } else {
        const QStringList filters = filter.split(";;");
        QString selected = filters.value(filter_index - 1);
        const QString path = QFileDialog::getOpenFileName(parent, title, {}, filter, &selected);
        if (!path.isEmpty())
            chosen = FileChoice{path, static_cast<int>(filters.indexOf(selected)) + 1};
    }
    if (chosen && !Usable_As_Input(chosen->path)) return std::nullopt;
    return chosen;
}

QStringList Prompts::Open_Files(QWidget* parent, const QString& title, const QString& filter) {
    if (scripted_) {
        const auto f = Open_File(parent, title, filter);
        return f ? QStringList{f->path} : QStringList{};
    }
    QStringList paths = QFileDialog::getOpenFileNames(parent, title, {}, filter);
    for (const QString& path : paths)
        if (!Usable_As_Input(path)) return {};
    return paths;
}

std::optional<Prompts::FileChoice> Prompts::Save_File(QWidget* parent, const QString& title,
                                                      const QString& filter,
                                                      const QString& default_suffix) {
    if (scripted_) {
        if (files_.empty()) return std::nullopt;
        auto f = files_.front();
        files_.pop_front();
        if (f && !default_suffix.isEmpty() && QFileInfo(f->path).suffix().isEmpty())
            f->path += "." + default_suffix;
        return f;
    }
    QFileDialog dialog(parent, title, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(default_suffix);
    // The dialog asks before it lets a file be overwritten.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QStringList filters = filter.split(";;");
    return FileChoice{dialog.selectedFiles().first(),
                      static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

void Prompts::Open_Url(const QString& url) {
    last_url_ = url;
    if (trace_) trace_->write("open-url " + zq::quoted(url.toStdString()));
    if (!scripted_) QDesktopServices::openUrl(QUrl(url));
}

std::optional<QColor> Prompts::Choose_Colour(QColorDialog& dialog) {
    if (scripted_) {
        if (colours_.empty()) return std::nullopt;
        auto c = colours_.front();
        colours_.pop_front();
        // The dialog remembers the last colour picked, scripted or not.
        if (c) dialog.setCurrentColor(*c);
        return c;
    }
    // A cancel keeps the colour last picked for the next opening, not the
    // one the person browsed to before cancelling.
    const QColor last_picked = dialog.currentColor();
    if (dialog.exec() != QDialog::Accepted) {
        dialog.setCurrentColor(last_picked);
        return std::nullopt;
    }
    return dialog.selectedColor();
}

}  // namespace zq
