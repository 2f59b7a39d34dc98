/*
 * Holds the zoom steps and the arithmetic that scales the panel picture by them. Zoomed_Size fixes
 * the output size for a step, and Zoom_Area fills any part of a picture of that size, so a small
 * change need not redraw the whole. Zoom_Picture is the full redraw built on both.
 */
#include "panel/panel_zoom.h"

#include <algorithm>
#include <array>

namespace zq {

namespace {
// Ascending order matters to Fit_Zoom and Next_Zoom. Steps below 100 must divide 100 and those
// above must be multiples of it, since the scaling uses whole factors: 75 would give 100 / 75 = 1,
// no reduction at all.
constexpr std::array<int, 7> kSteps = {25, 50, 100, 200, 300, 400, 800};
}  // namespace

std::span<const int> Zoom_Steps() {
    return kSteps;
}

QSize Zoomed_Size(QSize picture, int percent) {
    // Whole multiples above 100 %: every pixel the same number of times.
    if (percent >= 100) {
        const int times = percent / 100;
        return {picture.width() * times, picture.height() * times};
    }
    // At 50 % the factor is 2, so a width of 321 gives (321 + 1) / 2 = 161.
    const int factor = 100 / percent;
    // A part-covered block at the right or bottom edge still shows.
    return {(picture.width() + factor - 1) / factor, (picture.height() + factor - 1) / factor};
}

// For a picture of 800 x 480 and room of 500 x 400, 50 % (400 x 240) fits and 100 % does not, so
// the result is 50. If nothing fits, it is still the smallest step.
int Fit_Zoom(QSize picture, QSize room) {
    int best = kSteps.front();
    for (int step : kSteps) {
        if (step > 100) break;
        const QSize size = Zoomed_Size(picture, step);
        if (size.width() <= room.width() && size.height() <= room.height()) best = step;
    }
    return best;
}

// Only the sign of direction counts. At either end of the steps the zoom stays put, and a value
// that is not a step leads back to 100.
int Next_Zoom(int percent, int direction) {
    const auto at = std::find(kSteps.begin(), kSteps.end(), percent);
    if (at == kSteps.end()) return 100;
    if (direction > 0) return at + 1 == kSteps.end() ? percent : *(at + 1);
    if (direction < 0) return at == kSteps.begin() ? percent : *(at - 1);
    return percent;
}

QImage Zoom_Picture(const QImage& picture, int percent) {
    if (picture.isNull() || percent == 100) return picture;
    const QImage in = picture.convertToFormat(QImage::Format_RGB32);
    // Starts uninitialised; passing the full rectangle below makes Zoom_Area write every pixel.
    QImage out(Zoomed_Size(in.size(), percent), QImage::Format_RGB32);
    Zoom_Area(in, percent, in.rect(), out);
    return out;
}

// Both pictures must be 32-bit, and out must have the Zoomed_Size of in. The area is in panel
// pixels and clipped to the picture; the result is the rectangle written in out, empty if nothing
// was left.
QRect Zoom_Area(const QImage& in, int percent, const QRect& area, QImage& out) {
    const QRect part = area & in.rect();
    if (part.isEmpty()) return {};
    if (percent == 100) {
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::copy_n(reinterpret_cast<const uint32_t*>(in.constScanLine(y)) + part.left(),
                        part.width(), reinterpret_cast<uint32_t*>(out.scanLine(y)) + part.left());
        return part;
    }
    if (percent > 100) {
        const int n = percent / 100;
        // At 300 %, panel pixel (10, 5) fills columns 30 to 32 and rows 15 to 17; dividing by n
        // leads back to it.
        const QRect shown(part.topLeft() * n, part.size() * n);
        for (int oy = shown.top(); oy <= shown.bottom(); ++oy) {
            const auto* src = reinterpret_cast<const uint32_t*>(in.constScanLine(oy / n));
            auto* dest = reinterpret_cast<uint32_t*>(out.scanLine(oy));
            for (int ox = shown.left(); ox <= shown.right(); ++ox) dest[ox] = src[ox / n];
        }
        return shown;
    }
    // Every screen pixel whose block touches the area, averaged whole.
    const int factor = 100 / percent;
    // At 50 %, changed columns 3 to 4 touch screen columns 1 to 2, which are averaged anew from
    // panel columns 2 to 5.
    const QRect shown = QRect(QPoint(part.left() / factor, part.top() / factor),
                              QPoint(part.right() / factor, part.bottom() / factor));
    for (int oy = shown.top(); oy <= shown.bottom(); ++oy) {
        auto* dest = reinterpret_cast<uint32_t*>(out.scanLine(oy));
        const int y0 = oy * factor, y1 = std::min(y0 + factor, in.height());
        for (int ox = shown.left(); ox <= shown.right(); ++ox) {
            const int x0 = ox * factor, x1 = std::min(x0 + factor, in.width());
            uint32_t r = 0, g = 0, b = 0;
            for (int y = y0; y < y1; ++y) {
                const auto* src = reinterpret_cast<const uint32_t*>(in.constScanLine(y));
                for (int x = x0; x < x1; ++x) {
                    r += (src[x] >> 16) & 0xFF;
                    g += (src[x] >> 8) & 0xFF;
                    b += src[x] & 0xFF;
                }
            }
            // Blocks at the right and bottom edges can be smaller, so the divisor is the number of
            // pixels really summed; a full factor would darken them.
            const uint32_t count = uint32_t((y1 - y0) * (x1 - x0));
            dest[ox] = 0xFF000000u | ((r / count) << 16) | ((g / count) << 8) | (b / count);
        }
    }
    return shown;
}

}  // namespace zq
