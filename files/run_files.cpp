/*
 * Two lists, inputs and reserved outputs, hold the files a path is compared with through
 * Same_File. A write is checked against both, a read against the outputs alone, and the refusal
 * names the role of the first match.
 */
#include "files/run_files.h"

#include <algorithm>

#include "files/input_file.h"

namespace zq {

namespace {

Result<> Refuse_If_Among(const std::string& path, const std::vector<NamedFile>& files) {
    for (const NamedFile& f : files)
        if (Same_File(path, f.path))
            return Failure{"it is " + f.role + " (" + Shown_Name(f.path) + ")"};
    return {};
}

}  // namespace

void RunFiles::Add_Input(const std::string& role, const std::string& path) {
    if (path.empty()) return;
    // The role given first stays: the same file added again changes nothing.
    for (const NamedFile& f : inputs_)
        if (Same_File(f.path, path)) return;
    inputs_.push_back({role, path});
}

void RunFiles::Reserve_Output(const std::string& role, const std::string& path) {
    if (!path.empty()) outputs_.push_back({role, path});
}

void RunFiles::Release_Output(const std::string& path) {
    // Compares path text, not file identity, so the path must be spelled as it was reserved.
    std::erase_if(outputs_, [&](const NamedFile& f) { return f.path == path; });
}

Result<> RunFiles::Check_Write(const std::string& path) const {
    Result<> input = Refuse_If_Among(path, inputs_);
    return input ? Refuse_If_Among(path, outputs_) : input;
}

Result<> RunFiles::Check_Read(const std::string& path) const {
    return Refuse_If_Among(path, outputs_);
}

void RunFiles::Clear() {
    inputs_.clear();
    outputs_.clear();
}

RunFiles& run_files() {
    static RunFiles files;
    return files;
}

}  // namespace zq
