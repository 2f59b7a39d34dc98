// The Record window: every operation recorded since start-up (or since
// Clear), one line each, and the two ways to keep them: one C file for the
// firmware, or a script that replays them.
#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QListWidget;

namespace zq {

class Context;

class OperationRecord;

class TRecordForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TRecordForm1(Context& context, QWidget* parent = nullptr);

public slots:
    void Show_Entries();
    void Button1Click();  // "Save As C..."
    void Button2Click();  // "Save As Script..."
    void Button3Click();  // "Clear"
    void Delete_Chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes the text whole or not at all; a failure is said in a message.
    bool Save(const QString& path, const std::string& text);

    OperationRecord& record_;
    QListWidget* list_ = nullptr;  // ListBox1
    QLabel* saved_ = nullptr;      // Label2: what the last save wrote

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

// The model and the date for the C file's heading, the settings window's
// initialisation code when settings were applied since start-up.
std::string Record_C_Text(const OperationRecord& record, const std::string& model);
std::string Record_Script_Text(const OperationRecord& record, const std::string& model);

}  // namespace zq
