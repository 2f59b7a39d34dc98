/*
 * Compares the files that a flash or read command names and words the refusal, so that a clash
 * ends the command with the usage exit code.
 */
#include "cli/command_files.h"

#include <cstdio>

#include "files/file_identity.h"
#include "files/input_file.h"

namespace zq::cli {

namespace {

std::vector<NamedFile> Trace_Of(const BoardArgs& a) {
    if (a.trace_path.empty()) return {};
    return {{"--trace", a.trace_path}};
}

}  // namespace

Result<> Check_Read_Files(const ReadArgs& r) {
    // The trace goes in as the file that the output must not be; without --trace that list is
    // empty.
    const Result<> files = Check_Outputs({{"the output", r.out_path}}, Trace_Of(r));
    if (!files) return Failure{files.reason() + "; nothing read"};
    return {};
}

// With no --trace the loop has nothing to visit and the check passes.
Result<> Check_Flash_Files(const FlashArgs& f) {
    // The trace is appended to, so it must not be the image being sent.
    for (const NamedFile& trace : Trace_Of(f))
        if (Same_File(trace.path, f.image_path))
            return Failure{"--trace " + Shown_Name(trace.path) +
                           " is the image file; nothing sent"};
    return {};
}

int Refuse_Files(const char* command, const Result<>& files, Console& console) {
    std::fprintf(console.err, "zqtool %s: %s\n", command, files.reason().c_str());
    return kExitUsage;
}

}  // namespace zq::cli
