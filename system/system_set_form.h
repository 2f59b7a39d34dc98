// The system settings window: six steps that each record part of the
// controller's start-up configuration, and a last page that saves the
// recorded configuration as a C initialisation routine. It talks to no
// board; the working-out lives in the plain files beside it.
#pragma once

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace zq {

class Context;

class StepStatusBar;

class TSystemSetForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TSystemSetForm1(Context& context, QWidget* parent = nullptr);

    // Which steps are recorded since the window was last shown, Step 1 first.
    const std::array<bool, 6>& step_done() const { return step_done_; }

    void Button2Click();  // Step 1: PLL
    void Button1Click();  // Step 2: SDRAM
    void Button6Click();  // Step 3: polarity and direction
    void Button7Click();  // Step 4: timing
    void Button9Click();  // Step 5: host interface
    void Button8Click();  // Step 6: memory layout
    void Button4Click();  // Finish: save the routine
    void ComboBox1Change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build_Pages();
    QWidget* Build_Pll_Page();
    QWidget* Build_Sdram_Page();
    QWidget* Build_Signal_Page();
    QWidget* Build_Timing_Page();
    QWidget* Build_Host_Page();
    QWidget* Build_Memory_Page();
    QWidget* Build_Finish_Page();

    void FormShow();
    void Mark_Step(int step_index, bool done);
    void StatusBar1DrawPanel();

    std::array<bool, 6> step_done_{};

    // Each control's object name, which scripts go by, in the comment.
    QTabWidget* pages_ = nullptr;          // PageControl1
    StepStatusBar* status_bar_ = nullptr;  // StatusBar1

    // Step 1: PLL.
    QComboBox* crystal_ = nullptr;         // ComboBox1, X'tal frequency (MHz)
    QLineEdit* scan_clock_ = nullptr;      // Edit1, LCD scan clock (MHz)
    QLineEdit* memory_clock_ = nullptr;    // Edit2
    QLineEdit* system_clock_ = nullptr;    // Edit3
    std::array<QLabel*, 6> pll_labels_{};  // Label11 to Label16

    // Step 2: SDRAM.
    QComboBox* banks_ = nullptr;              // ComboBox2
    QComboBox* row_addressing_ = nullptr;     // ComboBox3
    QComboBox* column_addressing_ = nullptr;  // ComboBox4
    QComboBox* cas_latency_ = nullptr;        // ComboBox5
    QLineEdit* refresh_period_ = nullptr;     // Edit4, in ms
    std::array<QLabel*, 5> sdram_labels_{};   // Label28 to Label32

    // Steps 3 to 5: signals, timing, host interface.
    std::array<QComboBox*, 8> signal_lists_{};  // ComboBox6 to ComboBox13
    std::array<QSpinBox*, 8> timing_spins_{};   // CSpinEdit1 to CSpinEdit8
    QComboBox* host_bus_width_ = nullptr;       // ComboBox14
    QComboBox* host_data_format_ = nullptr;     // ComboBox15

    // Step 6: memory layout.
    QComboBox* addressing_mode_ = nullptr;   // ComboBox16, canvas addressing mode
    QLineEdit* canvas_start_ = nullptr;      // Edit5
    QLineEdit* canvas_width_ = nullptr;      // Edit13, canvas image width
    QComboBox* canvas_depth_ = nullptr;      // ComboBox17
    QLineEdit* active_x_ = nullptr;          // Edit7, active window upper-left X
    QLineEdit* active_y_ = nullptr;          // Edit8
    QLineEdit* active_width_ = nullptr;      // Edit11
    QLineEdit* active_height_ = nullptr;     // Edit12
    QLineEdit* main_image_start_ = nullptr;  // Edit6
    QLineEdit* main_image_width_ = nullptr;  // Edit14
    QComboBox* main_depth_ = nullptr;        // ComboBox18, main window colour depth
    QLineEdit* main_window_x_ = nullptr;     // Edit9, main window upper-left X
    QLineEdit* main_window_y_ = nullptr;     // Edit10

    // Finish.
    QPushButton* save_ = nullptr;  // Button4, "Save Initial Code (*.c)"

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
