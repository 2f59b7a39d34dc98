// Files the user names as inputs (pictures, images, maps). A pipe, device
// or folder is refused at once: opening a pipe with no writer waits for
// ever, and a device such as /dev/zero never ends. A file longer than the
// caller can use is refused by its size before a byte is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"

namespace zq {

class InputFile {
public:
    // Opens without waiting on a pipe; error() tells why when !ok().
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    // The length the file had when opened.
    uint64_t size() const { return size_; }

    // Up to count bytes from where the last read stopped; fewer at the end
    // of the file. Nothing (and error() set) when the read fails.
    std::optional<std::string> Read(uint64_t count);

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string error_;
};

// The whole file, refused when longer than max_bytes ("it is N bytes, more
// than the M bytes ..."), or when it changes length while being read. The
// reason leaves out the file's name.
Result<std::string> Read_Input(const std::string& path, uint64_t max_bytes);

// Why a file of this type cannot be read as a file ("it is a pipe"), or
// empty for a regular file. mode as stat gives it.
std::string Not_A_File_Reason(unsigned mode);

// A file name for messages: bytes that are not UTF-8, and control
// characters, are written \xNN (a line break, carriage return and tab as
// \n, \r and \t), so every name shows as one line of text. Every message
// that names a file, the script runner's reports included, shows it so.
std::string Shown_Name(const std::string& path);

}  // namespace zq
