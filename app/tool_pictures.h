// The tool bar's 64 x 64 pictures, drawn by the program itself so the tool
// needs no picture files besides the two connection icons.
#pragma once

#include <QPixmap>

#include <optional>

namespace zq {

// Picture list index: 0 flash, 1 MPU write, 2 text, 3 RAM view, 4 system
// settings, 5 DMA, 6 drawing, 7 BTE, 8 PIP, 9 information, 10 record.
QPixmap Tool_Picture(int index);

// The picture with a progress bar over its lower edge, for a step that
// runs: filled to percent and labelled "42%", or, for a step without a
// measure, striped across and labelled with the seconds it has run.
QPixmap Tool_Picture_With_Progress(int index, std::optional<int> percent, int seconds);

}  // namespace zq
