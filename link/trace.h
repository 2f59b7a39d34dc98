// The trace: one line per transfer, connect step and message box, appended
// and flushed as it happens so a crash or a hung transfer still leaves the
// lines before it on disk.
#pragma once

#include <cstdint>
#include <cstdio>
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
    bool enabled() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }

    void write(std::string_view line);

private:
    std::FILE* file_ = nullptr;
    std::string error_;
};

// Lower-case hexadecimal without separators, the trace's form for payloads.
std::string hex_bytes(const uint8_t* data, int len);

// A text in double quotes with backslash escapes for quotes, backslashes and
// line breaks, so that one trace entry stays one line.
std::string quoted(std::string_view text);

}  // namespace zq
