// Runs a piece of a test in a child process, so that a read that would
// never end (a pipe with no writer, /dev/zero) is ended by an alarm instead
// of hanging the test run, and so that its peak memory can be taken alone.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace zq::test {

struct ChildOutcome {
    bool finished = false;  // false: killed by the alarm (or a crash)
    int code = -1;          // what the piece returned
    long peak_kib = 0;      // peak memory the piece added, in KiB
    long max_rss_kib = 0;   // the child's own peak as getrusage gives it,
                            // with the parent's pages it started with
    double seconds = 0;
};

// Memory figures only mean something without a sanitizer or valgrind,
// which add shadow memory of their own.
inline bool Memory_Is_Measurable() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    const char* preload = std::getenv("LD_PRELOAD");
    return !(preload && std::strstr(preload, "valgrind"));
#endif
}

namespace detail {
inline long Status_Kib(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}
}  // namespace detail

// piece runs in the child; its return value is the child's exit code.
// The peak is the child's high-water mark of resident memory less what it
// had when the piece began (the parent's pages it starts with).
inline ChildOutcome Run_In_Child(const std::function<int()>& piece, unsigned limit_seconds) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    const auto started = std::chrono::steady_clock::now();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        std::signal(SIGALRM, SIG_DFL);
        ::alarm(limit_seconds);
        // Start the high-water mark afresh at what the child holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = detail::Status_Kib("VmRSS:");
        const int code = piece();
        const long grown = detail::Status_Kib("VmHWM:") - before;
        (void)!::write(pipe_fds[1], &grown, sizeof grown);
        ::_exit(code);
    }
    ::close(pipe_fds[1]);
    ChildOutcome out;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out.max_rss_kib = usage.ru_maxrss;
    out.finished = WIFEXITED(status);
    out.code = out.finished ? WEXITSTATUS(status) : -1;
    long grown = 0;
    if (::read(pipe_fds[0], &grown, sizeof grown) == sizeof grown) out.peak_kib = grown;
    ::close(pipe_fds[0]);
    return out;
}

}  // namespace zq::test
