// "Build From Pictures...": a list of pictures to add, remove and order,
// the depth and alignment, and a build that saves the flash image with its
// header and map beside it. Not modal, so a script can drive it as it
// drives any window.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace zq {

class TPackDialog : public QDialog {
    Q_OBJECT

public:
    // depth_code: the canvas depth to offer first; start: the flash
    // address the image will be programmed at.
    TPackDialog(QWidget* parent, int depth_code, uint32_t start);

    // The pictures in pack order.
    QStringList pictures() const;

public slots:
    // The flash window's Start Address as it stands now: Build packs for it.
    void Set_Start(uint32_t start);
    void AddClick();
    void RemoveClick();
    void UpClick();
    void DownClick();
    void BuildClick();

signals:
    // The image was written whole, with its header and map.
    void Built(const QString& image_path);

private:
    void Move_Current(int by);

    uint32_t start_;
    QListWidget* list_ = nullptr;     // PictureList
    QComboBox* depth_ = nullptr;      // DepthBox
    QLineEdit* alignment_ = nullptr;  // AlignEdit
    QLabel* start_label_ = nullptr;   // StartLabel
};

}  // namespace zq
