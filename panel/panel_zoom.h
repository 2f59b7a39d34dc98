// The panel window's zoom: its steps, the step that fits a room, and the
// scaled picture. Below 1:1 each screen pixel is the average of the panel
// pixels it covers, so a one-pixel line never falls between the samples.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <span>

namespace zq {

// Zoom steps in percent, smallest first.
std::span<const int> Zoom_Steps();

// The largest step up to 100 % at which a picture of size picture fits in
// room; the smallest step when none does.
int Fit_Zoom(QSize picture, QSize room);

// The step after (direction > 0) or before (direction < 0) percent; the
// same step at either end.
int Next_Zoom(int percent, int direction);

QSize Zoomed_Size(QSize picture, int percent);

// The picture at percent: box-averaged below 100, pixel-repeated above.
QImage Zoom_Picture(const QImage& picture, int percent);

// Brings the part of out (the RGB32 picture at percent) that shows area of
// picture up to date with picture; returns that part of out.
QRect Zoom_Area(const QImage& picture, int percent, const QRect& area, QImage& out);

}  // namespace zq
