/*
 * Shows the record as a list and lets the user delete an entry, clear them all or save them as C
 * or as a script. The window does not edit its list directly: Delete and Clear change the record,
 * whose callback runs Show_Entries and rebuilds the list. Row numbers therefore match the indexes
 * of entries(), which Delete_Chosen relies on. Both save buttons ask for a path, build the text
 * and hand it to Save, which reports a failure itself.
 */
#include "record/record_form.h"

#include <algorithm>

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/context.h"
#include "ui/prompts.h"
#include "record/operation_record.h"
#include "system/initial_code.h"
#include "files/input_file.h"
#include "files/replace_file.h"
#include "system/settings_record.h"
#include "files/name_bytes.h"

namespace zq {

namespace {

constexpr const char* kSaveCaption = "Record";

}  // namespace

std::string Record_C_Text(const OperationRecord& record, const std::string& model) {
    CFileHeading heading;
    heading.model = model;
    heading.date = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    // Settings left as they were at start-up were never applied: the board
    // runs on what it had, and the file sets nothing up.
    if (!(system_settings() == SystemSettingsRecord{}))
        heading.initial_code = Generate_Initial_Code(system_settings());
    return Record_As_C(record.entries(), heading);
}

// Works from entries(), not whole_run(), so what the user removed from the list stays out of the
// script.
std::string Record_Script_Text(const OperationRecord& record, const std::string& model) {
    return Record_As_Script(record.entries(), model);
}

TRecordForm1::TRecordForm1(Context& context, QWidget* parent)
    : QWidget(parent, Qt::Window), record_(context.record), context_(context) {
    setObjectName("RecordForm1");
    setWindowTitle("Record");
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel("Operations recorded (Delete removes the chosen one):", this);
    caption->setObjectName("Label1");
    layout->addWidget(caption);
    list_ = new QListWidget(this);
    list_->setObjectName("ListBox1");
    list_->setMinimumSize(480, 240);
    // Keys go to the focused list first, so the window has to filter the list's events to see
    // Delete.
    list_->installEventFilter(this);
    caption->setBuddy(list_);
    layout->addWidget(list_);

    auto* buttons = new QHBoxLayout;
    auto* save_c = new QPushButton("Save As C...", this);
    save_c->setObjectName("Button1");
    auto* save_script = new QPushButton("Save As Script...", this);
    save_script->setObjectName("Button2");
    auto* clear = new QPushButton("Clear", this);
    clear->setObjectName("Button3");
    connect(save_c, &QPushButton::clicked, this, &TRecordForm1::Button1Click);
    connect(save_script, &QPushButton::clicked, this, &TRecordForm1::Button2Click);
    connect(clear, &QPushButton::clicked, this, &TRecordForm1::Button3Click);
    for (QPushButton* b : {save_c, save_script, clear}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    saved_ = new QLabel(this);
    saved_->setObjectName("Label2");
    saved_->setWordWrap(true);
    layout->addWidget(saved_);

    // The record holds a single callback, so this replaces an earlier one. It captures the window
    // and must not be called once the window is gone. It reports later changes only, which is why
    // the list is filled once by hand right after.
    record_.changed = [this] { Show_Entries(); };
    Show_Entries();
    Place_Below_Main(this, context_.main_window);  // where every function window opens
}

void TRecordForm1::Show_Entries() {
    // Row and count are read before clear(), which resets both. With five entries and row 2
    // deleted, row 2 is chosen again and is now the next entry; with row 4 deleted, the clamp
    // gives row 3. An empty record leaves nothing chosen.
    const int row = list_->currentRow();
    const int before = list_->count();
    list_->clear();
    for (const RecordEntry& e : record_.entries())
        list_->addItem(QString::fromStdString(Entry_Summary(e)));
    // A new operation is shown chosen; after a Delete the next one is.
    if (list_->count() > before)
        list_->setCurrentRow(list_->count() - 1);
    else if (list_->count() > 0)
        list_->setCurrentRow(std::clamp(row, 0, list_->count() - 1));
}

void TRecordForm1::Button1Click() {
    const auto choice = prompts().Save_File(this, "Save As C", "C File (*.c)", "c");
    // The text is built only after a path was chosen, so the date in it is that of the save. On
    // cancel or failure the label keeps its earlier message.
    if (!choice || !Save(choice->path, Record_C_Text(record_, context_.Model_Text().toStdString())))
        return;
    // What has no code of its own is only a comment in the file: the user
    // must know the file alone does not rebuild that part of the screen.
    const size_t comments = Operations_As_Comments(record_.entries());
    // The path is filled in before the next sentence is added, so a "%1" in a file name is not
    // taken for a marker. One comment gives "1 operation without code of its own is written",
    // three give "3 operations without code of their own are written".
    QString text = QString("Saved as \"%1\".").arg(choice->path);
    if (comments > 0)
        text += QString(" %1 operation%2 without code of %3 own %4 written as comments there.")
                    .arg(comments)
                    .arg(comments == 1 ? "" : "s", comments == 1 ? "its" : "their",
                         comments == 1 ? "is" : "are");
    saved_->setText(text);
}

void TRecordForm1::Button2Click() {
    const auto choice = prompts().Save_File(this, "Save As Script", "zqtool Script (*.zqs)", "zqs");
    if (choice &&
        Save(choice->path, Record_Script_Text(record_, context_.Model_Text().toStdString())))
        saved_->setText(QString("Saved as \"%1\".").arg(choice->path));
}

void TRecordForm1::Button3Click() {
    const size_t count = record_.entries().size();
    // With nothing recorded there is nothing to ask about.
    if (count == 0) return;
    // One click would lose the sitting's whole record: asked first.
    const QString question =
        QString("Remove all %1 recorded operation%2? They cannot be brought back.")
            .arg(count)
            .arg(count == 1 ? "" : "s");
    if (prompts().Ask("Warning!!", question) != Prompts::Answer::Yes) return;
    record_.Clear();
    // The line about the last saved file goes too, as it described a record that is now empty.
    saved_->clear();
}

void TRecordForm1::Delete_Chosen() {
    // currentRow() is -1 when nothing is chosen; the test keeps that from becoming a huge size_t.
    const int row = list_->currentRow();
    if (row >= 0) record_.Remove(size_t(row));
}

bool TRecordForm1::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, as only key events may be read as QKeyEvent.
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        Delete_Chosen();
        // True stops the key here, so the list does not handle it as well after being rebuilt.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true without a message; on failure it tells the user why, so callers need only stop.
bool TRecordForm1::Save(const QString& path, const std::string& text) {
    const std::string name = Path_Bytes(path);
    const ReplaceOutcome outcome = Replace_File(name, text);
    if (outcome.ok) return true;
    // Both values go into one arg() call, so a "%2" inside the file name is not replaced by the
    // reason.
    QString message = QString("The record could not be saved as \"%1\": %2.")
                          .arg(QString::fromStdString(Shown_Name(name)),
                               QString::fromLocal8Bit(outcome.reason.c_str()));
    if (outcome.target_existed) message += " The existing file was left unchanged.";
    prompts().Message(kSaveCaption, message);
    return false;
}

}  // namespace zq
