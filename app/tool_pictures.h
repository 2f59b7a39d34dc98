// The tool bar's 64 x 64 pictures, drawn by the program itself so the tool
// needs no picture files besides the two connection icons.
#pragma once

#include <QPixmap>

namespace zq {

// Picture list index: 0 flash, 1 MPU write, 2 text, 3 RAM view, 4 system
// settings, 5 DMA, 6 drawing, 7 BTE, 8 PIP, 9 information, 10 record.
QPixmap Tool_Picture(int index);

}  // namespace zq
