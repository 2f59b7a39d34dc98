/*
 * Paints the two illustrations of the settings window with plain QPainter calls. Positions are
 * worked out from the widget's font at each paint, and colours come from its palette, so nothing
 * is cached between paints. Each sizeHint repeats the texts and distances its paintEvent uses, so
 * a change to one needs the same change in the other. The helpers at the top draw the parts and
 * hold no state.
 */
#include "system/system_sketches.h"

#include <QPainter>
#include <QPainterPath>

#include "fields/text_colour.h"

namespace zq {

namespace {

void Box(QPainter& p, const QRect& r, const QString& text) {
    p.drawRect(r);
    p.drawText(r, Qt::AlignCenter, text);
}

// Meant for horizontal arrows: the head's two strokes run 5 pixels back against the direction and
// 4 up or down. An arrow ending at (140, 44) from the left gets strokes to (135, 40) and (135,
// 48).
void Arrow(QPainter& p, QPoint from, QPoint to) {
    p.drawLine(from, to);
    const int dx = to.x() > from.x() ? -5 : 5;
    p.drawLine(to, to + QPoint(dx, -4));
    p.drawLine(to, to + QPoint(dx, 4));
}

// Ink and paper from one palette: whatever the colour scheme, the sketch's
// text is read against the background it is drawn on.
void Paper(QPainter& p, const QWidget& sketch) {
    p.fillRect(sketch.rect(), sketch.palette().color(QPalette::Window));
}

}  // namespace

ClockSourcesSketch::ClockSourcesSketch(QWidget* parent) : QWidget(parent) {
    setObjectName("ClockSourcesSketch");
}

// The 160 covers the box padding, the gaps and the arrows, with some pixels over. Drawing needs
// five text heights plus 8: with a 16-pixel font that is 88 of the 96 given.
QSize ClockSourcesSketch::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance("X'tal 10 ~ 15 MHz") + fm.horizontalAdvance("PLL") +
                fm.horizontalAdvance("LCD pixel clock  max. 80 MHz") + 160,
            fm.height() * 6};
}

void ClockSourcesSketch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Paper(p, *this);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    // With a 16-pixel font, row is 32, h is 24 and mid is 44. The outputs then sit at 12, 44 and
    // 76, so the crystal's arrow lines up with the middle one, and the PLL box, 2 * 32 + 24 = 88
    // high, spans all three.
    const int row = fm.height() * 2;
    const int h = fm.height() + 8;
    const int mid = row + h / 2;

    const QRect xtal(0, row, fm.horizontalAdvance("X'tal 10 ~ 15 MHz") + 16, h);
    const QRect pll(xtal.right() + 40, 0, fm.horizontalAdvance("PLL") + 30, 2 * row + h);
    Box(p, xtal, "X'tal 10 ~ 15 MHz");
    Box(p, pll, "PLL");
    Arrow(p, {xtal.right(), mid}, {pll.left(), mid});

    const char* outputs[] = {"System clock  max. 120 MHz", "SDRAM clock  max. 166 MHz",
                             "LCD pixel clock  max. 80 MHz"};
    for (int i = 0; i < 3; ++i) {
        const int y = i * row + h / 2;
        Arrow(p, {pll.right(), y}, {pll.right() + 40, y});
        // drawText takes the baseline here, so about half the ascent is added to centre the text
        // on its arrow.
        p.drawText(QPoint(pll.right() + 48, y + fm.ascent() / 2 - 1), outputs[i]);
    }
}

PclkEdgeSketch::PclkEdgeSketch(bool rising, QWidget* parent) : QWidget(parent), rising_(rising) {
    setObjectName(rising ? "RisingEdgeSketch" : "FallingEdgeSketch");
}

// The 4 * 50 is four clock periods, the eight half periods of 25 pixels drawn in paintEvent.
QSize PclkEdgeSketch::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance("XPDAT") + 8 + 4 * 50, fm.height() * 4 + 16};
}

void PclkEdgeSketch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Paper(p, *this);
    const QColor ink = palette().color(QPalette::WindowText);
    // The sampling edges in red, as red as can be told from the paper.
    const QColor edge = Readable(Qt::red, palette().color(QPalette::Window), kGraphicsContrast);
    p.setPen(ink);
    const QFontMetrics fm(font());
    const int left = fm.horizontalAdvance("XPDAT") + 8;
    const int half = 25;  // half a clock period
    const int clock_top = 4, clock_bottom = clock_top + fm.height();
    const int data_top = clock_bottom + 10, data_bottom = data_top + fm.height() + 2;
    p.drawText(QPoint(0, clock_bottom - 2), "PCLK");
    p.drawText(QPoint(0, data_bottom - 3), "XPDAT");

    // The clock starts low; the panel samples on the chosen edge, and the
    // data changes on the other one, half a period before.
    QPainterPath clock;
    clock.moveTo(left, clock_bottom);
    for (int i = 0; i < 8; ++i) {
        const int x = left + i * half;
        const bool high = i % 2 == 1;
        // The first line is the edge at x, the second the level held for half a period.
        clock.lineTo(x, high ? clock_top : clock_bottom);
        clock.lineTo(x + half, high ? clock_top : clock_bottom);
    }
    p.drawPath(clock);

    // Rising edges at the odd half periods, falling at the even ones.
    const int first_sample = rising_ ? 1 : 2;
    // Rising gives samples at half periods 1, 3, 5 and 7, falling at 2, 4 and 6.
    for (int i = first_sample; i < 8; i += 2) {
        const int x = left + i * half;
        p.setPen(QPen(edge, 1, Qt::DashLine));
        p.drawLine(x, clock_top, x, data_bottom);
    }
    // Back to ink, or the data cells would come out red and dashed.
    p.setPen(ink);
    // A cell starts one half period before its sample and lasts two, so the red line runs through
    // its middle. The limit keeps cells within the drawn clock: rising gives D0 to D3, falling D0
    // to D2, as a cell from 7 would end at 9.
    for (int i = first_sample - 1, n = 0; i + 2 <= 8; i += 2, ++n) {
        const int x0 = left + i * half, x1 = x0 + 2 * half;
        const int middle = (data_top + data_bottom) / 2;  // on a whole pixel
        QPainterPath cell;
        cell.moveTo(x0, middle);
        cell.lineTo(x0 + 3, data_top);
        cell.lineTo(x1 - 3, data_top);
        cell.lineTo(x1, middle);
        cell.lineTo(x1 - 3, data_bottom);
        cell.lineTo(x0 + 3, data_bottom);
        cell.closeSubpath();
        p.drawPath(cell);
        p.drawText(QRect(x0, data_top, x1 - x0, data_bottom - data_top), Qt::AlignCenter,
                   QStringLiteral("D%1").arg(n));
    }
}

}  // namespace zq
