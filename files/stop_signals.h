// SIGINT, SIGTERM and SIGHUP asking the tool to stop. Once caught, a
// running step stops at its next piece (through the hook), an output being
// written is given up with its temporary file removed, and the tool ends
// with 128 + the signal number and one line saying why. The handler only
// notes the signal and calls the hook; everything else happens in the
// normal flow of the program.
#pragma once

#include <string>

namespace zq {

// Installs the handler for the three signals; again is harmless.
void Catch_Stop_Signals();

// The first signal caught since the start (or the last Forget), or 0.
int Stop_Signal();
void Forget_Stop_Signal();

// Called from the handler with its data, so it must be safe there (set a
// flag, write to a pipe). One hook at a time: the running step's.
using StopHook = void (*)(void* data, int signal);
void Set_Stop_Hook(StopHook hook, void* data);
void Clear_Stop_Hook();

// 128 + the signal number, the shell's status for a process a signal ended.
inline int Stop_Exit_Status(int signal) {
    return 128 + signal;
}
// "stopped by SIGINT (Ctrl+C)", "stopped by SIGTERM".
std::string Stop_Text(int signal);

// Holds the three signals back while a replacement that has begun is
// finished (a rename, a rewrite in place): they are taken as soon as it
// ends, so a file is never left half old and half new.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    unsigned long long previous_[16] = {};  // the caller's signal mask (a sigset_t)
};

// Descriptors 0, 1 and 2 that are closed at start are opened on /dev/null,
// so the first file the tool opens (the trace) can never become its
// standard output or error and receive progress lines or warnings.
void Open_Closed_Standard_Descriptors();

}  // namespace zq
