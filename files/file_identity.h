// Whether two names the user gave are one file, so that no output is
// written over an input or over another output.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace zq {

// True when both names lead to the same file: the same device and inode,
// symbolic links followed. A name with no file yet is its folder and last
// name, so "out.bin" and "./out.bin" are one file before either exists.
bool Same_File(const std::string& a, const std::string& b);

// Refused, with why, when path cannot be an output, judged before any work
// so a long read is not thrown away at its end: it exists and is not a
// regular file (a folder, pipe or device) or may not be written, a link
// leads it to a process's open stream (/dev/stdout), which a replacing
// rename would not write to, or it is new and its folder is missing or
// read-only or its name longer than the file system takes.
Result<> Check_Output(const std::string& path);

struct NamedFile {
    std::string role;  // "--out", "the header", ...
    std::string path;
};

// Refused when a set of outputs cannot be written for these inputs, judged
// before anything is read or written: an output that cannot be a file (see
// Check_Output), two outputs that are one file, or an output that is an
// input. The reason names both, e.g. "--header x.bin is the same file as
// --out x.bin".
Result<> Check_Outputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs);

}  // namespace zq
