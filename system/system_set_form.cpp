/*
 * Runs a settings window of six steps and writes the resulting C routine to a file. Each step's
 * button handler reads its widgets, stores the values in the shared system_settings() record and
 * marks the step through Mark_Step, which updates the status squares and the save button. That
 * button is enabled only while all the steps are marked. Saving works from the record and not from
 * the widgets, so an edit reaches the file only after its step has been set again. A new showing
 * of the window clears the marks but not the record.
 */
#include "system/system_set_form.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/context.h"
#include "ui/prompts.h"
#include "fields/text_colour.h"
#include "fields/toolkit_messages.h"
#include "fields/value_rules.h"
#include "system/initial_code.h"
#include "files/replace_file.h"
#include "system/settings_record.h"
#include "system/step_status_bar.h"
#include "system/system_steps.h"
#include "files/name_bytes.h"

namespace zq {

namespace {

const QColor kGood(0, 128, 0);
const QColor kBad(255, 0, 0);

void Show_In(QLabel* label, const QString& text, const QColor& colour) {
    Set_Text_Colour(label, colour);
    label->setText(text);
}

std::string Text_Of(const QLineEdit* edit) {
    return edit->text().toStdString();
}

}  // namespace

TSystemSetForm1::TSystemSetForm1(Context& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName("SystemSetForm1");
    setWindowTitle(QStringLiteral("System Setting"));
    Build_Pages();
    // FormCreate: like every function window, at the left edge below the main window.
    Place_Below_Main(this, context_.main_window);
}

void TSystemSetForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A restore from the task bar is not a new showing of the window.
    if (!event->spontaneous()) FormShow();
}

void TSystemSetForm1::FormShow() {
    // Every showing starts over, so a routine is saved only from steps that
    // were all confirmed in this sitting.
    step_done_.fill(false);
    StatusBar1DrawPanel();
}

void TSystemSetForm1::Mark_Step(int step_index, bool done) {
    step_done_[static_cast<size_t>(step_index)] = done;
    StatusBar1DrawPanel();
}

// A change to step_done_ must be followed by this call, or the squares and the save button would
// disagree with the flags.
void TSystemSetForm1::StatusBar1DrawPanel() {
    status_bar_->Set_Steps(step_done_);
    bool all = true;
    for (bool done : step_done_) all = all && done;
    save_->setEnabled(all);
}

void TSystemSetForm1::ComboBox1Change() {
    // The labels no longer match the crystal, but what was recorded stays
    // recorded until the step is set again.
    for (QLabel* label : pll_labels_) Show_In(label, QStringLiteral("_"), kGood);
}

void TSystemSetForm1::Button2Click() {
    const PllStep step = Run_Pll_Step({crystal_->currentText().toStdString(), Text_Of(scan_clock_),
                                       Text_Of(memory_clock_), Text_Of(system_clock_)});
    // A text that is not a number ends the step early: labels, record and step mark all keep what
    // they had.
    if (step.bad_text) {
        prompts().Message(kApplicationTitle,
                          QString::fromStdString(Float_Conversion_Message(*step.bad_text)));
        return;
    }
    for (size_t i = 0; i < step.clocks.size(); ++i) {
        // The labels are laid out in pairs, divider register first and feedback register second,
        // so clock 1 uses labels 2 and 3.
        QLabel* first = pll_labels_[2 * i];
        QLabel* second = pll_labels_[2 * i + 1];
        if (const auto& clock = step.clocks[i]) {
            Show_In(first, QString::fromStdString(Register_Text(clock->divider_register)), kGood);
            Show_In(second, QString::fromStdString(Register_Text(clock->feedback_register)), kGood);
        } else {
            Show_In(first, kInvalidValueText, kBad);
            Show_In(second, kInvalidValueText, kBad);
        }
    }
    // The registers are recorded only as a full set. If one clock has no valid setting, the record
    // keeps its earlier bytes while the step loses its mark, which disables saving.
    if (step.all_valid()) {
        system_settings().pll_regs = step.regs();
        Mark_Step(0, true);
        return;
    }
    // The mark is cleared before the message is raised, so saving is already disabled by the time
    // the user reads it.
    Mark_Step(0, false);
    prompts().Message(kWarningCaption, kCorrectSettingsMessage);
}

void TSystemSetForm1::Button1Click() {
    const SdramChoice choice{banks_->currentIndex(), row_addressing_->currentIndex(),
                             column_addressing_->currentIndex(), cas_latency_->currentIndex()};
    // The memory clock comes from the same edit field as in the PLL step, read afresh here and not
    // taken from the recorded registers.
    const SdramStep step = Run_Sdram_Step(choice, Text_Of(refresh_period_), Text_Of(memory_clock_));
    if (step.bad_text) {
        prompts().Message(kApplicationTitle,
                          QString::fromStdString(Float_Conversion_Message(*step.bad_text)));
        return;
    }
    if (!step.setting) {
        for (QLabel* label : sdram_labels_) Show_In(label, kInvalidValueText, kBad);
        Mark_Step(1, false);
        prompts().Message(kWarningCaption, kCorrectSettingsMessage);
        return;
    }
    for (size_t i = 0; i < sdram_labels_.size(); ++i)
        Show_In(sdram_labels_[i], QString::fromStdString(Register_Text(step.setting->regs[i])),
                kGood);
    system_settings().sdram_regs = step.setting->regs;
    Mark_Step(1, true);
}

void TSystemSetForm1::Button6Click() {
    auto& choices = system_settings().signal_choices;
    // List i fills slot i, so signal_lists_ must follow the SignalChoice order and hold no more
    // than eight lists.
    for (size_t i = 0; i < signal_lists_.size(); ++i)
        choices[i] = static_cast<uint8_t>(signal_lists_[i]->currentIndex());
    Mark_Step(2, true);
}

void TSystemSetForm1::Button7Click() {
    std::array<int32_t, 8> timing{};
    // The spin boxes must stand in the order of the Timing enum, since Record_Timing takes the
    // panel width from slot 0 and the height from slot 4.
    for (size_t i = 0; i < timing_spins_.size(); ++i) timing[i] = timing_spins_[i]->value();
    Record_Timing(timing, system_settings(), context_.snapshot);
    Mark_Step(3, true);
}

void TSystemSetForm1::Button9Click() {
    system_settings().host_bus_choice = static_cast<uint8_t>(host_bus_width_->currentIndex());
    system_settings().data_format_choice = static_cast<uint8_t>(host_data_format_->currentIndex());
    Mark_Step(4, true);
}

void TSystemSetForm1::Button8Click() {
    MemoryLayoutInput in;
    in.addressing_mode = addressing_mode_->currentIndex();
    in.canvas_start_address = Text_Of(canvas_start_);
    in.canvas_image_width = Text_Of(canvas_width_);
    in.canvas_depth = canvas_depth_->currentIndex();
    in.active_window_x = Text_Of(active_x_);
    in.active_window_y = Text_Of(active_y_);
    in.active_window_width = Text_Of(active_width_);
    in.active_window_height = Text_Of(active_height_);
    in.main_image_start_address = Text_Of(main_image_start_);
    in.main_image_width = Text_Of(main_image_width_);
    in.main_window_depth = main_depth_->currentIndex();
    in.main_window_x = Text_Of(main_window_x_);
    in.main_window_y = Text_Of(main_window_y_);
    // On a bad text the entries before it are already in the record and the snapshot, while the
    // step mark stays as it was.
    if (const auto bad = Record_Memory_Layout(in, system_settings(), context_.snapshot)) {
        prompts().Message(kApplicationTitle,
                          QString::fromStdString(Integer_Conversion_Message(*bad)));
        return;
    }
    Mark_Step(5, true);
}

void TSystemSetForm1::Button4Click() {
    const auto choice = prompts().Save_File(this, QStringLiteral("Save As"),
                                            QStringLiteral("C File (*.c)"), QStringLiteral("c"));
    if (!choice) return;
    const std::string path = Path_Bytes(choice->path);
    const ReplaceOutcome outcome = Replace_File(path, Generate_Initial_Code(system_settings()));
    if (outcome.ok) return;
    // The two-argument form of arg fills both places in one pass, so a % followed by a digit in
    // the path is not taken for a place marker.
    QString text = QStringLiteral("The initial code could not be saved as \"%1\": %2.")
                       .arg(choice->path, QString::fromLocal8Bit(outcome.reason.c_str()));
    // Added only when there was a file to keep; for a new path the sentence would make no sense.
    if (outcome.target_existed) text += QStringLiteral(" The existing file was left unchanged.");
    prompts().Message(kApplicationTitle, text);
}

}  // namespace zq
