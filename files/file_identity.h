// Whether two names the user gave are one file, so that no output is
// written over an input or over another output.
#pragma once

#include <string>
#include <vector>

namespace zq {

// True when both names lead to the same file: the same device and inode,
// symbolic links followed. A name with no file yet is its folder and last
// name, so "out.bin" and "./out.bin" are one file before either exists.
bool Same_File(const std::string& a, const std::string& b);

// Why path cannot be an output, or empty: it exists and is not a regular
// file (a folder, pipe or device), or a link leads it to a process's open
// stream (/dev/stdout), which a replacing rename would not write to.
std::string Output_Problem(const std::string& path);

struct NamedFile {
    std::string role;  // "--out", "the header", ...
    std::string path;
};

// Why a set of outputs cannot be written for these inputs, judged before
// anything is read or written: an output that cannot be a file (see
// Output_Problem), two outputs that are one file, or an output that is an
// input. Empty when there is none; else names both, e.g. "--header x.bin
// is the same file as --out x.bin".
std::string Outputs_Problem(const std::vector<NamedFile>& outputs,
                            const std::vector<NamedFile>& inputs);

}  // namespace zq
