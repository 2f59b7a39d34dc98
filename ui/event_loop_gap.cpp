#include "ui/event_loop_gap.h"

#include <algorithm>

namespace zq {

namespace {
// Asked for often enough that a turn's own lateness is noise beside the
// 50 ms a person notices.
constexpr int kIntervalMs = 2;
}  // namespace

EventLoopGap::EventLoopGap(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &EventLoopGap::Turn);
}

void EventLoopGap::Start() {
    clock_.start();
    last_ns_ = 0;
    largest_ns_ = 0;
    timer_.start();
}

void EventLoopGap::Stop() {
    Turn();
    timer_.stop();
}

void EventLoopGap::Turn() {
    const qint64 now = clock_.nsecsElapsed();
    largest_ns_ = std::max(largest_ns_, now - last_ns_);
    last_ns_ = now;
}

double EventLoopGap::largest_ms() const {
    const qint64 open = timer_.isActive() ? clock_.nsecsElapsed() - last_ns_ : 0;
    return double(std::max(largest_ns_, open)) / 1e6;
}

}  // namespace zq
