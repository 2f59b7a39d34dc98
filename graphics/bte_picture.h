// The block transfer window's picture panel (Panel2): a BMP file shown
// stretched to 320 x 240 with its width and height. Nothing in it goes to
// the board.
#pragma once

#include <QFrame>
#include <QImage>

class QLabel;
class QToolButton;

namespace zq {

class BtePicturePanel : public QFrame {
    Q_OBJECT

public:
    explicit BtePicturePanel(QWidget* parent);

    // Asks for a file and loads it. A file that is not a BMP picture is
    // refused with a message and the panel keeps what it showed.
    void Choose_And_Load();

    QToolButton* open_button() const { return open_; }
    const QImage& picture() const { return picture_; }

private:
    void Show_Size();

    QImage picture_;
    QLabel* image_ = nullptr;      // Image1
    QToolButton* open_ = nullptr;  // SpeedButton15
    QLabel* width_ = nullptr;      // Label28
    QLabel* height_ = nullptr;     // Label29
};

}  // namespace zq
