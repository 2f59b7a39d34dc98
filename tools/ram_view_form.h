// The display RAM view: two sliders and their fields move the main window
// over the canvas; each slider change sends the view position and refreshes
// the status window. The scroll function steps a slider on a timer.
#pragma once

#include <QWidget>

#include "tools/ram_view_operation.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace zq {

class Context;

class TRAMViewForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TRAMViewForm1(Context& context, QWidget* parent = nullptr);

public slots:
    void FormShow();
    void TrackBar1Change();
    void Edit1Change();
    void Edit2Change();
    void Edit4Change();
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();
    void Edit4Exit();
    void Edit5Exit();
    void Edit3KeyDown();  // Enter
    void CheckBox1Click();
    void Button1Click();
    void Button2Click();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show_Tick(const ramview::ScrollTick& tick);
    QLineEdit* New_Field(const QString& name, const QString& text, bool red);
    // The X and Y positions (Edit3, Edit4) from the sliders.
    void Show_Position();

    // Each control's object name, which scripts go by, in the comment.
    QSlider* x_slider_ = nullptr;           // TrackBar1
    QSlider* y_slider_ = nullptr;           // TrackBar2
    QLineEdit* x_maximum_ = nullptr;        // Edit1
    QLineEdit* y_maximum_ = nullptr;        // Edit2
    QLineEdit* x_position_ = nullptr;       // Edit3
    QLineEdit* y_position_ = nullptr;       // Edit4
    QLineEdit* scroll_speed_ = nullptr;     // Edit5, the tick in ms
    QCheckBox* scroll_function_ = nullptr;  // CheckBox1, "Scroll Function"
    QGroupBox* scroll_group_ = nullptr;     // GroupBox1
    QLabel* speed_label_ = nullptr;         // Label5
    QRadioButton* horizontal_ = nullptr;    // RadioButton1
    QRadioButton* vertical_ = nullptr;      // RadioButton2
    QPushButton* start_scroll_ = nullptr;   // Button1
    QPushButton* stop_scroll_ = nullptr;    // Button2
    QTimer* scroll_timer_ = nullptr;        // Timer1

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
