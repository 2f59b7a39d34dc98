// The display RAM view: two sliders and their fields move the main window
// over the canvas; each slider change sends the view position and refreshes
// the status window. The scroll function steps a slider on a timer.
#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace zq {

class TRAMViewForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TRAMViewForm1(QWidget* parent = nullptr);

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
    QLineEdit* New_Field(const QString& name, const QString& text, bool red);
    // Edit3 and Edit4 from the sliders.
    void Show_Position();

    QSlider* TrackBar1 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label5 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer* Timer1 = nullptr;
};

}  // namespace zq
