// The MPU write tool: loads a BMP or JPEG picture, turns or mirrors it,
// and writes it into display memory through the host interface at the
// active window the user places. Decoding, encoding and the turns are the
// plain functions of picture_file.h and pixel_encoding.h; this form holds
// the working picture, sends what mpu_write_block.h plans and shows it.
#pragma once

#include <QImage>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>

#include <array>
#include <string>
#include <vector>

#include "tools/pixel_encoding.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zq {

class Context;

class TMPUWriteForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TMPUWriteForm1(Context& context, QWidget* parent = nullptr);

    const pixels::PixelBuffer& picture() const { return picture_; }

public slots:
    void FormShow();
    void Button1Click();  // "Load Picture"
    void Button2Click();  // "Write Picture To LCD"
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    void showEvent(QShowEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Show_Write_Progress(uint64_t sent, uint64_t total);
    void Write_Ended();
    QToolButton* New_Speed_Button(int number, const QString& symbol, const QString& hint);
    void Transform(pixels::PixelBuffer (*turn)(const pixels::PixelBuffer&));
    void Show_Picture();

    pixels::PixelBuffer picture_;  // the working picture
    QImage shown_;                 // as Image1 shows it
    // The script lines that load the working picture and turn it as it was
    // turned, for the record; and the file it came from.
    std::vector<std::string> picture_steps_;
    std::string picture_name_;
    std::array<QToolButton*, 5> speed_buttons_{};  // SpeedButton1..4 at their numbers
    QLineEdit* x_ = nullptr;                       // Edit1
    QLineEdit* y_ = nullptr;                       // Edit2
    QLabel* width_ = nullptr;                      // Label3
    QLabel* height_ = nullptr;                     // Label4
    QLabel* image_ = nullptr;                      // Image1
    QPlainTextEdit* memo_ = nullptr;               // Memo1
    // Shown while a write runs: how far it is, and Cancel (also Escape),
    // which stops it between two pieces.
    QProgressBar* progress_ = nullptr;  // WriteProgress
    QPushButton* cancel_ = nullptr;     // CancelButton
    std::shared_ptr<std::atomic<bool>> stop_;

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
