#include "files/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace zq {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read and written by the handler, so lock-free atomics only.
std::atomic<int> caught{0};
std::atomic<StopHook> hook{nullptr};
std::atomic<void*> hook_data{nullptr};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<StopHook>::is_always_lock_free);

extern "C" void On_Stop_Signal(int signal) {
    int none = 0;
    caught.compare_exchange_strong(none, signal);
    if (const StopHook h = hook.load()) h(hook_data.load(), signal);
}

sigset_t Stop_Set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kStopSignals) sigaddset(&set, s);
    return set;
}

}  // namespace

void Catch_Stop_Signals() {
    struct sigaction action {};
    action.sa_handler = On_Stop_Signal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a read of the board or a write of a file is not cut
    // short by the signal; the step notices it at its next piece.
    action.sa_flags = SA_RESTART;
    for (const int s : kStopSignals) sigaction(s, &action, nullptr);
}

int Stop_Signal() {
    return caught.load();
}

void Forget_Stop_Signal() {
    caught.store(0);
}

void Set_Stop_Hook(StopHook h, void* data) {
    hook.store(nullptr);
    hook_data.store(data);
    hook.store(h);
}

void Clear_Stop_Hook() {
    hook.store(nullptr);
    hook_data.store(nullptr);
}

std::string Stop_Text(int signal) {
    switch (signal) {
        case SIGINT:
            return "stopped by SIGINT (Ctrl+C)";
        case SIGTERM:
            return "stopped by SIGTERM";
        case SIGHUP:
            return "stopped by SIGHUP (the terminal went away)";
        default:
            return std::string("stopped by signal ") + std::to_string(signal);
    }
}

StopSignalsHeld::StopSignalsHeld() {
    static_assert(sizeof previous_ >= sizeof(sigset_t));
    const sigset_t set = Stop_Set();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &set, &previous);
    std::memcpy(previous_, &previous, sizeof previous);
}

StopSignalsHeld::~StopSignalsHeld() {
    sigset_t previous;
    std::memcpy(&previous, previous_, sizeof previous);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void Open_Closed_Standard_Descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // open() takes the lowest free descriptor, which is this one.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) close(opened);
    }
}

}  // namespace zq
