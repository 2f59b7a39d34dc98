/*
 * Paints tool bar pictures in code: a rounded coloured tile, then a white glyph or short name on
 * it. One index selects both the row of the look table and the special cases of the glyph drawing.
 * The progress variant starts from the finished picture and paints a bar over it, so it never
 * changes the plain one.
 */
#include "app/tool_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <iterator>

namespace zq {

namespace {

struct Look {
    QColor fill;
    const char* text;
};

// The row number is the picture index, and Draw_Glyph tests 6, 8, 9 and 10 by number, so moving a
// row means changing those too. Row 6 has no text because its glyph returns before the text is
// drawn.
const Look kLooks[] = {
    {QColor(0x8E, 0x44, 0xAD), "SPI"}, {QColor(0x27, 0x6F, 0xBF), "MPU"},
    {QColor(0x16, 0xA0, 0x85), "Aa"},  {QColor(0x2C, 0x3E, 0x50), "RAM"},
    {QColor(0x7F, 0x8C, 0x8D), "SYS"}, {QColor(0xD3, 0x54, 0x00), "DMA"},
    {QColor(0xC0, 0x39, 0x2B), ""},    {QColor(0x1E, 0x84, 0x49), "BTE"},
    {QColor(0xB7, 0x95, 0x0B), "PIP"}, {QColor(0x34, 0x98, 0xDB), "i"},
    {QColor(0x7B, 0x24, 0x1C), "REC"},
};

void Draw_Glyph(QPainter& p, int index) {
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    switch (index) {
        case 6:  // drawing: a circle, a line and a triangle
            p.drawEllipse(QRectF(10, 10, 26, 26));
            p.drawLine(QPointF(12, 52), QPointF(52, 12));
            p.drawPolygon(QPolygonF({QPointF(38, 54), QPointF(54, 54), QPointF(46, 38)}));
            return;
        case 10:  // record: the recording dot, the name below
            p.setBrush(QColor(0xFF, 0x4D, 0x3D));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(20, 10, 24, 24));
            // Leaves the switch rather than the function, so the name is still drawn; the pen
            // removed for the dot is set again before that.
            break;
        case 8: {  // PIP: a small window inside a large one, the name above
            p.drawRect(QRectF(8, 24, 48, 32));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(32, 38, 18, 12));
            break;
        }
        default:
            break;
    }
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(index == 9 ? 40 : index == 8 ? 15 : 20);
    if (index == 9) f.setItalic(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text keeps clear of the shapes: for 8 it ends at y 22, above the window at 24; for 10 it
    // starts at 38, below the dot that ends at 34.
    const QRect area = index == 8    ? QRect(4, 4, 56, 18)
                       : index == 10 ? QRect(4, 38, 56, 20)
                                     : QRect(0, 0, 64, 64);
    p.drawText(area, Qt::AlignCenter, kLooks[index].text);
}

}  // namespace

QPixmap Tool_Picture(int index) {
    QPixmap pix(64, 64);
    pix.fill(Qt::transparent);
    // An unknown index gives a fully transparent picture, and Draw_Glyph relies on this check for
    // its table access.
    if (index < 0 || index >= int(std::size(kLooks))) return pix;
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.fillPath(body, kLooks[index].fill);
    p.setPen(QPen(kLooks[index].fill.darker(140), 2));
    p.drawPath(body);
    Draw_Glyph(p, index);
    return pix;
}

QPixmap Tool_Picture_With_Progress(int index, std::optional<int> percent, int seconds) {
    QPixmap pix = Tool_Picture(index);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // Over the picture's lower edge, below its name.
    const QRectF bar(5, 46, 54, 14);
    QPainterPath outline;
    outline.addRoundedRect(bar, 4, 4);
    p.fillPath(outline, QColor(0, 0, 0, 190));
    p.save();
    // Cuts the square fill to the bar's rounded corners. The clip is dropped before the outline is
    // drawn, or the outer half of its line would be lost.
    p.setClipPath(outline);
    if (percent) {
        // Clamped so the fill stays within the bar: 42 gives 54 * 0.42, about 22.7 pixels, and 120
        // fills all 54.
        const double share = std::clamp(*percent, 0, 100) / 100.0;
        p.fillRect(QRectF(bar.left(), bar.top(), bar.width() * share, bar.height()),
                   QColor(0x2E, 0xCC, 0x71));
    } else {
        p.fillRect(bar, QBrush(QColor(0xF3, 0x9C, 0x12), Qt::BDiagPattern));
    }
    p.restore();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(10);
    p.setFont(f);
    const QString label = percent ? QString("%1%").arg(*percent) : QString("%1 s").arg(seconds);
    // Dark under light, readable over both the filled and the empty part.
    p.setPen(QColor(0, 0, 0, 220));
    p.drawText(bar.translated(1, 1), Qt::AlignCenter, label);
    p.setPen(Qt::white);
    p.drawText(bar, Qt::AlignCenter, label);
    return pix;
}

}  // namespace zq
