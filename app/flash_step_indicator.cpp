/*
 * Show keeps the latest report, and Update works out picture and hint from it plus the time since
 * it came. A timer calls Update once a second between reports, but only while the step has no
 * percentage. The shown_ fields remember what the button displays, so an update that changes
 * nothing costs no redraw.
 */
#include "app/flash_step_indicator.h"

#include <QIcon>
#include <QToolButton>

#include "app/tool_pictures.h"

namespace zq {

FlashStepIndicator::FlashStepIndicator(QToolButton* button, int picture)
    : QObject(button), button_(button), picture_(picture), hint_(button->toolTip()) {
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &FlashStepIndicator::Update);
}

void FlashStepIndicator::Show(const flash::RunningStep& step) {
    step_ = step;
    since_report_.start();
    if (!flash::Percent_Done(step)) {
        // Starting an active timer again would restart its second, and frequent reports could then
        // hold off the ticks.
        if (!tick_.isActive()) tick_.start();
    } else {
        tick_.stop();
    }
    Update();
}

void FlashStepIndicator::Clear() {
    tick_.stop();
    if (!step_) return;
    step_.reset();
    shown_hint_.clear();
    shown_percent_.reset();
    shown_seconds_ = -1;
    button_->setIcon(QIcon(Tool_Picture(picture_)));
    button_->setToolTip(hint_);
}

void FlashStepIndicator::Update() {
    if (!step_) return;
    flash::RunningStep now = *step_;
    // A report of 4.0 s that came 2500 ms ago counts as 6.5 s, and the picture gets 6.
    now.seconds += double(since_report_.elapsed()) / 1000.0;
    const std::optional<int> percent = flash::Percent_Done(now);
    // With a percentage known this stays at -1, so passing time alone causes no new picture.
    const int seconds = percent ? -1 : int(now.seconds);
    const QString hint = QString::fromStdString(flash::Running_Hint(hint_.toStdString(), now));
    if (hint != shown_hint_) {
        shown_hint_ = hint;
        button_->setToolTip(hint);
    }
    // A new picture only when the bar would look different: a step reports
    // after every piece.
    if (shown_percent_ == percent && shown_seconds_ == seconds) return;
    shown_percent_ = percent;
    shown_seconds_ = seconds;
    button_->setIcon(QIcon(Tool_Picture_With_Progress(picture_, percent, seconds)));
}

}  // namespace zq
