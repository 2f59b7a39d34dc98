/*
 * Appends entries to a file as single escaped lines and ends the trace at the first one that
 * cannot be written whole. The descriptor fd_ doubles as the on/off state: open sets it, a failed
 * write closes it, and write returns at once while it is negative. One mutex covers open, write
 * and close; code already holding it calls close_locked, since the same thread must not lock it
 * twice.
 */
#include "link/trace.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq {

Trace::~Trace() {
    close();
}

bool Trace::open(const std::string& path) {
    const std::lock_guard lock(mutex_);
    // An earlier trace ends here even if the new file then fails to open.
    close_locked();
    // O_NONBLOCK: a pipe with no reader is refused at once instead of
    // holding the tool before its first step.
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                 0644);
    if (fd_ < 0) {
        // Opening a pipe for writing without blocking fails with ENXIO when nobody reads it, so
        // this gives the same reason as the check below for a pipe with a reader.
        error_ = errno == ENXIO ? "it is a pipe" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISFIFO(st.st_mode)) {
        // A pipe's reader can stop reading and so stall every transfer.
        close_locked();
        error_ = "it is a pipe";
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    path_ = path;
    error_.clear();
    failed_ = false;
    return true;
}

void Trace::close() {
    const std::lock_guard lock(mutex_);
    close_locked();
}

void Trace::close_locked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void Trace::write(std::string_view line) {
    const std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    std::string text;
    text.reserve(line.size() + 1);
    append_escaped(text, line);
    text += '\n';

    // The length before this entry is what a half-written line gets cut back to.
    struct stat before {};
    const bool regular = ::fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
    size_t done = 0;
    int why = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            why = n < 0 ? errno : ENOSPC;
            break;
        }
    }
    if (done == text.size()) return;

    // Half a line would read as a different, wrong entry: take it back.
    if (regular && done > 0 && ::ftruncate(fd_, before.st_size) != 0) {
        // Nothing more can be done about it; the report below still goes out.
    }
    failed_ = true;
    error_ = std::strerror(why);
    close_locked();
    if (report_) {
        std::string message = "zqtool: cannot write the trace file ";
        append_escaped(message, path_);
        message += ": " + error_ + "; the trace ends before this line: ";
        append_escaped(message, line);
        message += '\n';
        std::fputs(message.c_str(), report_);
        std::fflush(report_);
    }
}

std::string hex_bytes(const uint8_t* data, int len) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // With a length of zero or less data is never read, so it may be null. Bytes 0x0A 0xFF give
    // "0aff".
    if (len <= 0) return out;
    out.resize(static_cast<size_t>(len) * 2);
    for (int i = 0; i < len; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0x0F];
    }
    return out;
}

void append_escaped(std::string& out, std::string_view text) {
    static const char digits[] = "0123456789abcdef";
    for (char ch : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged where char is signed,
        // instead of comparing as less than 0x20.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
            continue;
        }
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\x";
                out += digits[c >> 4];
                out += digits[c & 0x0F];
        }
    }
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    std::string_view rest = text;
    while (!rest.empty()) {
        // Quotes and backslashes are searched for in the input, not the output, so the backslashes
        // append_escaped adds are not doubled: a"b and a line break become "a\"b\n". Without a
        // special character, substr takes the whole rest.
        const size_t special = rest.find_first_of("\"\\");
        append_escaped(out, rest.substr(0, special));
        if (special == std::string_view::npos) break;
        out += '\\';
        out += rest[special];
        rest.remove_prefix(special + 1);
    }
    out += '"';
    return out;
}

}  // namespace zq
