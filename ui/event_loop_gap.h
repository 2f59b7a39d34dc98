// The largest time between two turns of the GUI thread's event loop while
// it is watched: a timer that asks for a turn every few milliseconds notes
// how late each one came. A window that waits on USB in a click handler
// shows here as a gap of the transfer's length.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace zq {

class EventLoopGap : public QObject {
public:
    explicit EventLoopGap(QObject* parent = nullptr);

    // Starts watching afresh.
    void Start();
    void Stop();
    // The largest gap since Start, in milliseconds; a gap still open counts.
    double largest_ms() const;

private:
    void Turn();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ns_ = 0;
    qint64 largest_ns_ = 0;
};

}  // namespace zq
