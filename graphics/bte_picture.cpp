/*
 * Builds the panel's widgets and loads a bitmap chosen through the prompts into them. The decoded
 * picture is kept at its own size in picture_, while the label shows a stretched pixmap made from
 * it. The size labels are read from picture_, so they give the file's dimensions rather than the
 * label's.
 */
#include "graphics/bte_picture.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QToolButton>

#include "ui/prompts.h"
#include "fields/toolkit_messages.h"

namespace zq {

BtePicturePanel::BtePicturePanel(QWidget* parent) : QFrame(parent) {
    setObjectName("Panel2");
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);

    image_ = new QLabel(this);
    image_->setObjectName("Image1");
    image_->setFixedSize(320, 240);
    // The pixmap is stretched to fill the fixed label, so its proportions are not kept.
    image_->setScaledContents(true);
    image_->setFrameShape(QFrame::Box);
    grid->addWidget(image_, 0, 0, 1, 5);

    open_ = new QToolButton(this);
    open_->setObjectName("SpeedButton15");
    open_->setText("Open BMP...");
    open_->setToolTip("Load a picture (Bitmaps *.bmp)");
    grid->addWidget(open_, 1, 0);
    grid->addWidget(new QLabel("Width:", this), 1, 1, Qt::AlignRight);
    width_ = new QLabel("0", this);
    width_->setObjectName("Label28");
    grid->addWidget(width_, 1, 2);
    grid->addWidget(new QLabel("Height:", this), 1, 3, Qt::AlignRight);
    height_ = new QLabel("0", this);
    height_->setObjectName("Label29");
    grid->addWidget(height_, 1, 4);
}

void BtePicturePanel::Choose_And_Load() {
    const auto choice = prompts().Open_File(this, "Open", "Bitmaps (*.bmp)");
    // With no choice made, control falls through to Show_Size, which writes the same numbers
    // again.
    if (choice) {
        // Decoded as BMP whatever the file is named, so a file of another
        // kind is refused rather than shown.
        QImageReader reader(choice->path, "bmp");
        QImage loaded = reader.read();
        if (loaded.isNull()) {
            const QString reason = QFileInfo::exists(choice->path)
                                       ? QString("it is not a BMP picture.")
                                       : reader.errorString();
            prompts().Message(kApplicationTitle,
                              QString::fromStdString(Picture_Read_Message(
                                  choice->path.toStdString(), reason.toStdString())));
            // Leaving before picture_ is assigned keeps the old picture, pixmap and size labels in
            // step.
            return;
        }
        picture_ = std::move(loaded);
        image_->setPixmap(QPixmap::fromImage(picture_));
    }
    Show_Size();
}

// Before the first load picture_ is a null image, whose width and height are 0.
void BtePicturePanel::Show_Size() {
    width_->setText(QString::number(picture_.width()));
    height_->setText(QString::number(picture_.height()));
}

}  // namespace zq
