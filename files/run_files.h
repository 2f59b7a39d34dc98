// The files a run of the tool depends on, so that nothing the run writes
// lands on them: the script it runs, the trace it appends to, the files it
// read (an image, pictures, a map), and the outputs it will write at its
// end (--record). Every writer of outputs asks here before it writes, and
// every file dialog refuses the outputs reserved for the end.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "files/file_identity.h"

namespace zq {

class RunFiles {
public:
    // A file the run reads or appends to: never written over. role names
    // it in a refusal: "it is " + role, "the trace of this run".
    void Add_Input(const std::string& role, const std::string& path);
    // A file the run writes at its end: no dialog may choose it as an
    // input, and nothing else may write it. Released just before its own
    // write.
    void Reserve_Output(const std::string& role, const std::string& path);
    void Release_Output(const std::string& path);

    // Refused when path is one of the run's inputs or reserved outputs:
    // "it is the script this run is running (s.zqs)".
    Result<> Check_Write(const std::string& path) const;
    // Refused when path is a reserved output: it must not be read as an
    // input, as its old text would be gone by the end of the run.
    Result<> Check_Read(const std::string& path) const;

    void Clear();

private:
    std::vector<NamedFile> inputs_;
    std::vector<NamedFile> outputs_;
};

// The one record for the process, as there is one run.
RunFiles& run_files();

}  // namespace zq
