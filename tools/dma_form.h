// The DMA window: where the picture lies in the serial flash, which chip
// select and address width the flash needs, the destination rectangle in
// the canvas, and the code listing. It reads its fields, hands them to the
// block builder in dma_block.h, sends the block and writes the listing.
#pragma once

#include <QWidget>

#include <array>
#include <vector>

#include "tools/picture_pack.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zq {

class Context;

class TDMAForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TDMAForm1(Context& context, QWidget* parent = nullptr);

public slots:
    void Button3Click();  // "Run"
    // "From Picture Map...": reads a pack's map and lists its pictures.
    void PictureMapClick();
    // Fills the source and block fields from the map's picture at index.
    void Choose_Picture(int index);

private:
    QLineEdit* New_Value_Field(int number, const char* text);

    std::array<QLineEdit*, 9> edits_{};  // Edit3..Edit8 at their numbers
    QComboBox* chip_select_ = nullptr;   // ComboBox1
    QCheckBox* wide_ = nullptr;          // CheckBox1
    QPlainTextEdit* memo_ = nullptr;     // Memo1
    QComboBox* map_pictures_ = nullptr;  // the pictures of the chosen map
    std::vector<pack::Entry> map_entries_;
    int changed_to_ = -1;  // the picture the last change of the list filled

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
