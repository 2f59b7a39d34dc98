// The windowed tool under SIGINT, SIGTERM and SIGHUP: the signal reaches
// the event loop through a pipe (the handler only writes a byte), where a
// running flash step is cancelled as the flash window's "Cancel" does, so
// it stops at its next piece or poll, and the event loop ends with 128 +
// the signal number once the step has returned to it.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace zq {

struct WindowSet;

class StopSignalWatch : public QObject {
public:
    explicit StopSignalWatch(const WindowSet& windows);
    ~StopSignalWatch() override;
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

private:
    void Signalled();

    const WindowSet& windows_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zq
