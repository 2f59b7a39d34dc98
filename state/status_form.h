// The status window: the controller snapshot as text on three pages, and
// the three controller actions of its own (refresh, clear the display
// window, select a layer on the smaller chips).
#pragma once

#include <QWidget>

#include "state/operation.h"

#include <map>
#include <string>

class QGroupBox;
class QLabel;
class QRadioButton;
class QPushButton;
class QTabWidget;

namespace zq {

class Context;

class TStatusForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TStatusForm1(Context& context, QWidget* parent = nullptr);

    // The "IC:" value: the model text other windows go by.
    // Shows the snapshot as it stands, after another window's operation
    // has re-read it.
    void Show_Values();
    // A new snapshot came: the values, and what hangs on the model.
    void Snapshot_Shown();

public slots:
    void Refresh();  // Button1, and every window after its operation
    void Button1Click() { Refresh(); }
    void Button2Click();      // "Clear Display Window"
    void RadioButtonClick();  // the three layer buttons share it

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Update_Layer_Group();

    QTabWidget* PageControl1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLabel* incomplete_line_ = nullptr;
    // What the board did not answer in the last operation of this window.
    QString unanswered_;
    void Show_Unanswered(const OperationResult& result);
    // The value labels of the three pages by object name ("Label66"), as
    // the status table names them.
    std::map<std::string, QLabel*> value_labels_;

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
