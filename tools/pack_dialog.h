// "Build From Pictures...": a list of pictures to add, remove and order,
// the depth and alignment, and a build that saves the flash image with its
// header and map beside it. Not modal, so a script can drive it as it
// drives any window.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "files/file_identity.h"
#include "tools/picture_pack.h"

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Move_Current(int by);
    // Packs the pictures into the three outputs (image, header, map) or
    // says why not; nothing is written unless all three can be.
    static Result<> Build(const std::vector<std::string>& paths, const pack::Options& options,
                          const std::vector<NamedFile>& inputs,
                          const std::vector<NamedFile>& outputs);

    uint32_t start_;
    QListWidget* list_ = nullptr;     // PictureList
    QComboBox* depth_ = nullptr;      // DepthBox
    QLineEdit* alignment_ = nullptr;  // AlignEdit
    QLabel* start_label_ = nullptr;   // StartLabel
};

}  // namespace zq
