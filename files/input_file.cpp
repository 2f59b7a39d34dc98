/*
 * Loads a user-named file whole into memory and turns file names into printable text for messages.
 * The constructor opens and checks the file, leaving either an open descriptor with its size or an
 * error text. Read_Input then compares that size with the caller's limit before it reads anything,
 * and passes a failure on as a plain reason. Shown_Name stands apart: it works on the bytes of a
 * name and touches no file.
 */
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zq {

std::string Not_A_File_Reason(unsigned mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISFIFO(mode)) return "it is a pipe";
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is not a regular file";
}

InputFile::InputFile(const std::string& path) {
    // O_NONBLOCK: a pipe opens at once, writer or not, and is then refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The text is taken before close, which may change errno.
        error_ = std::strerror(errno);
        ::close(fd);
        return;
    }
    if (std::string why = Not_A_File_Reason(st.st_mode); !why.empty()) {
        error_ = std::move(why);
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Set only once the checks have passed, since ok() and the destructor go by it; after an early
    // return it is still -1 and error_ holds the reason.
    fd_ = fd;
    size_ = uint64_t(st.st_size);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> InputFile::Read(uint64_t count) {
    if (fd_ < 0) return std::nullopt;
    std::string bytes(size_t(count), '\0');
    size_t got = 0;
    // One read may give less than asked, so this goes on until count bytes are in or the file
    // ends. An error gives up the bytes already got.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd_, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    bytes.resize(got);
    return bytes;
}

Result<std::string> Read_Input(const std::string& path, uint64_t max_bytes) {
    InputFile file(path);
    if (!file.ok()) return Failure{file.error()};
    if (file.size() > max_bytes)
        return Failure{"it is " + std::to_string(file.size()) + " bytes, more than the " +
                       std::to_string(max_bytes) + " bytes that can be used"};
    // One byte more than the size shows a file that grew while being read.
    std::optional<std::string> bytes = file.Read(file.size() + 1);
    if (!bytes) return Failure{file.error()};
    // For a file of 10 bytes, 11 are asked for: 11 back means it grew, 9 that it shrank, and only
    // 10 passes.
    if (bytes->size() != file.size()) return Failure{"it changed length while being read"};
    return std::move(*bytes);
}

std::string Shown_Name(const std::string& path) {
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(path.data());
    const size_t n = path.size();
    auto escape = [&out](unsigned char c) {
        char b[8];
        std::snprintf(b, sizeof b, "\\x%02X", c);
        out += b;
    };
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x20 || c == 0x7F) {
            // The usual three as C writes them, as the scripts do.
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else
                escape(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // A whole, shortest-form UTF-8 sequence stays as it is.
        const size_t len = c >= 0xC2 && c <= 0xDF   ? 2
                           : c >= 0xE0 && c <= 0xEF ? 3
                           : c >= 0xF0 && c <= 0xF4 ? 4
                                                    : 0;
        bool whole = len != 0 && i + len <= n;
        for (size_t k = 1; whole && k < len; ++k) whole = (s[i + k] & 0xC0) == 0x80;
        if (whole && len == 3) {
            const unsigned char d = s[i + 1];
            // E0 before a byte under A0 is an overlong form, and ED before A0 or more is a
            // surrogate; neither is valid UTF-8.
            whole = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d >= 0xA0);
        }
        if (whole && len == 4) {
            const unsigned char d = s[i + 1];
            // F0 before a byte under 90 is overlong; F4 before 90 or more lies past U+10FFFF.
            whole = !(c == 0xF0 && d < 0x90) && !(c == 0xF4 && d >= 0x90);
        }
        if (!whole) {
            // Only this byte is escaped and the next is judged afresh, so E2 82 41 shows as
            // \xE2\x82A.
            escape(c);
            ++i;
            continue;
        }
        out.append(path, i, len);
        i += len;
    }
    return out;
}

}  // namespace zq
