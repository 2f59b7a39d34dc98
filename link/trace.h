// The trace: one line per transfer, connect step and message box, appended
// and flushed as it happens so a crash or a hung transfer still leaves the
// lines before it on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace zq {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Opens FILE for appending. Returns false and leaves the trace off when
    // the file cannot be opened; error() then says why.
    bool open(const std::string& path);
    void close();
    bool enabled() const {
        const std::lock_guard lock(mutex_);
        return fd_ >= 0;
    }
    const std::string& error() const { return error_; }

    // Appends the line and a line break. Control characters in it are
    // written as \xNN, so the trace stays one text line per entry.
    void write(std::string_view line);

    // A line that could not be written in full (disk full, I/O error) is
    // taken back out of the file and ends the trace: a trace with a hole
    // would mislead whoever reads it. The failure is said once on `report`
    // (stderr unless a test gives another stream).
    bool failed() const {
        const std::lock_guard lock(mutex_);
        return failed_;
    }
    void set_report(std::FILE* report) { report_ = report; }

private:
    void close_locked();

    // Lines come from the bridge's thread (transfers) and the windows'
    // (message boxes): one line at a time, and a failed write's close never
    // meets another thread's write.
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::string path_;
    std::string error_;
    bool failed_ = false;
    std::FILE* report_ = stderr;
};

// Lower-case hexadecimal without separators, the trace's form for payloads.
std::string hex_bytes(const uint8_t* data, int len);

// A text in double quotes with backslash escapes for quotes, backslashes,
// line breaks and other control characters (\xNN), so that one trace entry
// stays one line of text.
std::string quoted(std::string_view text);

// Appends text with its control characters written as \n, \r, \t or \xNN;
// backslashes are left alone.
void append_escaped(std::string& out, std::string_view text);

}  // namespace zq
