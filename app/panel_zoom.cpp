/*
 * Zooms a picture along a fixed list of percentages, enlarging by repeating pixels and shrinking
 * by averaging square blocks. Zoomed_Size holds the size rule that Fit_Zoom tests against the room
 * and Zoom_Picture uses for its shrunken output, so the two agree.
 */
#include "app/panel_zoom.h"

#include <algorithm>
#include <array>

namespace zq {

namespace {
// Must stay ascending: Fit_Zoom stops at the first step above 100 and Next_Zoom takes neighbours
// as smaller and larger.
constexpr std::array<int, 7> kSteps = {25, 50, 100, 200, 300, 400, 800};
}  // namespace

std::span<const int> Zoom_Steps() { return kSteps; }

// percent must be above 0. Integer division sets the factor, so 25 gives 4, and a width of 801
// becomes (801 + 3) / 4 = 201.
QSize Zoomed_Size(QSize picture, int percent) {
    if (percent >= 100) return picture * (percent / 100);
    const int factor = 100 / percent;
    // A part-covered block at the right or bottom edge still shows.
    return {(picture.width() + factor - 1) / factor, (picture.height() + factor - 1) / factor};
}

// Never enlarges, and returns the smallest step even when that does not fit.
int Fit_Zoom(QSize picture, QSize room) {
    int best = kSteps.front();
    for (int step : kSteps) {
        if (step > 100) break;
        const QSize size = Zoomed_Size(picture, step);
        if (size.width() <= room.width() && size.height() <= room.height()) best = step;
    }
    return best;
}

int Next_Zoom(int percent, int direction) {
    const auto at = std::find(kSteps.begin(), kSteps.end(), percent);
    // A percentage outside the list restarts at 1:1, whatever the direction.
    if (at == kSteps.end()) return 100;
    if (direction > 0) return at + 1 == kSteps.end() ? percent : *(at + 1);
    if (direction < 0) return at == kSteps.begin() ? percent : *(at - 1);
    return percent;
}

QImage Zoom_Picture(const QImage& picture, int percent) {
    if (picture.isNull() || percent == 100) return picture;
    const QImage in = picture.convertToFormat(QImage::Format_RGB32);
    if (percent > 100) {
        const int n = percent / 100;
        return in.scaled(in.width() * n, in.height() * n, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
    }
    const int factor = 100 / percent;
    const QSize size = Zoomed_Size(in.size(), percent);
    QImage out(size, QImage::Format_RGB32);
    for (int oy = 0; oy < size.height(); ++oy) {
        auto* dest = reinterpret_cast<uint32_t*>(out.scanLine(oy));
        const int y0 = oy * factor, y1 = std::min(y0 + factor, in.height());
        for (int ox = 0; ox < size.width(); ++ox) {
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
            // Edge blocks are divided by the pixels they really cover: at 25, a width of 5 gives a
            // second block of one column. Rounding up never adds an empty block, so count is not
            // zero.
            const uint32_t count = uint32_t((y1 - y0) * (x1 - x0));
            dest[ox] = 0xFF000000u | ((r / count) << 16) | ((g / count) << 8) | (b / count);
        }
    }
    return out;
}

}  // namespace zq
