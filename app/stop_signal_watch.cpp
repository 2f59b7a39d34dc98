#include "app/stop_signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "app/window_set.h"
#include "files/stop_signals.h"
#include "tools/flash_form.h"

namespace zq {

namespace {

// From the handler: write() is safe there; a full pipe already has a byte
// waiting, which is all the loop needs.
extern "C" void Wake_Event_Loop(void* fd, int signal) {
    const char byte = static_cast<char>(signal);
    const ssize_t written = write(*static_cast<int*>(fd), &byte, 1);
    static_cast<void>(written);
}

}  // namespace

StopSignalWatch::StopSignalWatch(const WindowSet& windows) : windows_(windows) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignalWatch::Signalled);
    Set_Stop_Hook(Wake_Event_Loop, &pipe_[1]);
    Catch_Stop_Signals();
    // One that came before the watch began.
    if (Stop_Signal() != 0) Wake_Event_Loop(&pipe_[1], Stop_Signal());
}

StopSignalWatch::~StopSignalWatch() {
    Clear_Stop_Hook();
    for (const int fd : pipe_)
        if (fd >= 0) close(fd);
}

void StopSignalWatch::Signalled() {
    char bytes[16];
    while (read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    if (auto* flash = qobject_cast<TFlashForm1*>(Find_Window(windows_, "TFlashForm1")))
        flash->CancelClick();
    // Every event loop ends, a modal box's too; the main one once the
    // step has come back to it.
    QCoreApplication::exit(Stop_Exit_Status(Stop_Signal()));
}

}  // namespace zq
