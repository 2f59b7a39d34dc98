/*
 * Paints six small squares in a row from an array of flags. Set_Steps stores the flags and asks
 * for a repaint, and paintEvent later reads them back through square_colour.
 */
#include "system/step_status_bar.h"

#include <QPainter>

namespace zq {

StepStatusBar::StepStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName("StatusBar1");
    setToolTip(QStringLiteral("Step1~Step6 Settings Status"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StepStatusBar::Set_Steps(const std::array<bool, 6>& done) {
    done_ = done;
    update();
}

bool StepStatusBar::square_green(int i) const {
    // The range test comes first, so an index outside 0 to 5 counts as not done instead of reading
    // past the array.
    return i >= 0 && i < 6 && done_[i];
}

QColor StepStatusBar::square_colour(int i) const {
    return square_green(i) ? QColor(Qt::green) : QColor(Qt::red);
}

QSize StepStatusBar::sizeHint() const {
    return {200, 25};
}

void StepStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(Qt::black);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(square_colour(i));
        // From (5 + 20i, 5) to (20 + 20i, 20): 15 pixels each way.
        p.drawRect(5 + 20 * i, 5, 15, 15);
    }
}

}  // namespace zq
