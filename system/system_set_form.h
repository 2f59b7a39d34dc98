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

class StepStatusBar;

class TSystemSetForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TSystemSetForm1(QWidget* parent = nullptr);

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

    QTabWidget* PageControl1 = nullptr;
    StepStatusBar* StatusBar1 = nullptr;

    QComboBox* ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
    std::array<QLabel*, 6> pll_labels_{};  // Label11 to Label16

    QComboBox *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
              *ComboBox5 = nullptr;
    QLineEdit* Edit4 = nullptr;
    std::array<QLabel*, 5> sdram_labels_{};  // Label28 to Label32

    std::array<QComboBox*, 8> signal_lists_{};  // ComboBox6 to ComboBox13
    std::array<QSpinBox*, 8> timing_spins_{};   // CSpinEdit1 to CSpinEdit8
    QComboBox *ComboBox14 = nullptr, *ComboBox15 = nullptr;

    QComboBox *ComboBox16 = nullptr, *ComboBox17 = nullptr, *ComboBox18 = nullptr;
    QLineEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr,
              *Edit9 = nullptr, *Edit10 = nullptr, *Edit11 = nullptr, *Edit12 = nullptr,
              *Edit13 = nullptr, *Edit14 = nullptr;

    QPushButton* Button4 = nullptr;
};

}  // namespace zq
