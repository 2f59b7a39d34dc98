// The SPI flash tool: size choice, chip select, image load, and the erase,
// program and verify steps with their status lines and gauges. The steps
// themselves run in the widget-free FlashEngine; this window only reads
// its controls, hands them over and shows what the engine reports.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include <array>
#include <memory>

#include "tools/flash_engine.h"
#include "tools/flash_step_hint.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace zq {

class Context;

class TFlashForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TFlashForm1(Context& context, QWidget* parent = nullptr);
    ~TFlashForm1() override;

    flash::FlashEngine& engine() { return *engine_; }

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void Button3Click();  // Load *.bin File
    void Button4Click();  // Erase
    void Button5Click();  // Program
    void Button6Click();  // Verify
    void Button7Click();  // Auto
    void BuildFromPicturesClick();
    void Timer1Timer();
    // Stops the running step at its next piece or poll.
    void CancelClick();

signals:
    // A step has begun or come further; told after every piece, so a
    // listener that draws sees to it that it draws only what changed.
    void Step_Running(const zq::flash::RunningStep& step);
    // What a button started has ended, however it ended.
    void Steps_Over();

protected:
    // Closing during a step asks first, and closes once the step stopped.
    void closeEvent(QCloseEvent* event) override;
    // Escape presses Cancel while a step runs.
    void keyPressEvent(QKeyEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    // Places the three step lines under each other: each status as wide as
    // its text, its detail after a gap, wrapped to the column's width, and
    // the lines below moved down when a detail takes more than one line.
    void Lay_Out_Steps();
    void Choose_Size(int index);
    void Size_Check();
    // The image from the Start Address would pass the end of the chosen size:
    // says so, and the step must send nothing.
    bool Passes_Flash_End();
    // Runs one engine call (named what: "Auto") on the bridge session's
    // thread with every control that could start another operation
    // disabled; when it is over puts them back as they were and runs after.
    void Run_Guarded(const QString& what, std::function<void()> step,
                     std::function<void()> after = {});
    // A step is under way (from the click until its end is shown).
    bool Busy() const;
    // fn on the GUI thread: at once from there, queued from the session's.
    void On_Gui(std::function<void()> fn);
    void Step_Started(flash::Step step, uint64_t total);
    void Step_Progress(flash::Step step, uint64_t done, uint64_t total);
    void Step_Finished(const flash::StepResult& result);
    uint8_t Chip_Select() const;
    uint32_t Start_Address() const;
    QLabel* Status_Label(flash::Step step) const;
    QLabel* Detail_Label(flash::Step step) const;
    QProgressBar* Gauge(flash::Step step) const;

    std::unique_ptr<flash::FlashEngine> engine_;
    std::array<QRadioButton*, flash::kSizeCount> sizes_{};  // RadioButton1..5
    QComboBox* chip_select_ = nullptr;                      // ComboBox1
    QLabel* rom_size_ = nullptr;                            // Label10
    QLabel* image_size_ = nullptr;                          // Label11
    QPushButton* load_ = nullptr;                           // Button3
    QPushButton* build_ = nullptr;                          // "Build From Pictures..."
    // The step titles, moved with their lines as the details wrap.
    QLabel* erase_title_ = nullptr;     // EraseTitle
    QLabel* program_title_ = nullptr;   // ProgramTitle
    QLabel* verify_title_ = nullptr;    // VerifyTitle
    QLabel* erase_status_ = nullptr;    // Label7
    QLabel* program_status_ = nullptr;  // Label4
    QLabel* verify_status_ = nullptr;   // Label5
    // Time, throughput and failure places, beside the three status lines.
    QLabel* erase_detail_ = nullptr;
    QLabel* program_detail_ = nullptr;
    QLabel* verify_detail_ = nullptr;
    QProgressBar* program_gauge_ = nullptr;  // CGauge1
    QProgressBar* verify_gauge_ = nullptr;   // CGauge2
    QCheckBox* verify_box_ = nullptr;        // CheckBox1
    QPushButton* auto_ = nullptr;            // Button7
    QLineEdit* start_address_ = nullptr;     // Edit1
    QPushButton* erase_ = nullptr;           // Button4
    QPushButton* program_ = nullptr;         // Button5
    QPushButton* verify_ = nullptr;          // Button6
    QPushButton* usb_connect_ = nullptr;     // Button1
    QPushButton* usb_disconnect_ = nullptr;  // Button2
    QTimer* timer_ = nullptr;                // Timer1
    QPushButton* cancel_ = nullptr;          // "Cancel": enabled only during a step
    QElapsedTimer step_clock_;               // since the running step began
    flash::RunningStep running_;             // the step as last told
    QString running_what_;                   // the button's step under way, else empty
    // When progress was last told (on the session's thread).
    std::chrono::steady_clock::time_point last_progress_;
    struct Progress {
        flash::Step step;
        uint64_t done, total;
    };
    std::optional<Progress> untold_progress_;  // held back by the 20 ms rule

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
