/*
 * Paints the icon in code, so there is no image file to load. Shapes are laid out on a grid of 16
 * by 16 units and scaled to each pixel size. QPixmap needs the application object, so call this
 * only after that exists.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace zq {

namespace {

QPixmap Icon_Picture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = size / 16.0;
    // Pins on all four sides of the chip.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 190));
    for (int i = 0; i < 4; ++i) {
        // Pins start at 3.5, 6, 8.5 and 11 units, which at size 32 (u = 2) is pixels 7, 12, 17 and
        // 22.
        const double at = (3.5 + i * 2.5) * u;
        p.drawRect(QRectF(at, 0.5 * u, u, 2 * u));
        p.drawRect(QRectF(at, 13.5 * u, u, 2 * u));
        p.drawRect(QRectF(0.5 * u, at, 2 * u, u));
        p.drawRect(QRectF(13.5 * u, at, 2 * u, u));
    }
    // The chip body and the panel it drives.
    p.setBrush(QColor(30, 40, 48));
    // Drawn after the pins, so it covers their inner half unit.
    p.drawRoundedRect(QRectF(2 * u, 2 * u, 12 * u, 12 * u), 1.5 * u, 1.5 * u);
    const QColor bars[] = {QColor(230, 40, 40), QColor(40, 200, 60), QColor(50, 110, 240)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        p.drawRect(QRectF(4 * u + i * 8.0 / 3 * u, 4 * u, 8.0 / 3 * u, 8 * u));
    }
    return pixmap;
}

}  // namespace

QIcon Application_Icon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(Icon_Picture(size));
    return icon;
}

}  // namespace zq
