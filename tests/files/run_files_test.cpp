/*
 * Checks that RunFiles, given the files a run reads and writes, refuses a write over an input or a
 * reserved output and a read from a reserved output, also when the path is spelled another way or
 * goes through a symbolic link.
 */
#include "files/run_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zq {
namespace {

namespace fs = std::filesystem;

TEST(RunFiles, NothingIsWrittenOverTheRunsInputsNorReadFromItsOutputs) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("zq_run_files_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string script = dir / "s.zqs", trace = dir / "t.log", record = dir / "r.zqs";
    std::ofstream(script) << "open TDrawForm1\n";
    fs::create_symlink("s.zqs", dir / "link.zqs");
    RunFiles files;
    files.Add_Input("the script this run is running", script);
    // The trace is registered before it exists, so the row that spells it dir/./t.log has to match
    // by path, as there is no file to compare.
    files.Add_Input("the trace of this run", trace);  // not there yet
    files.Reserve_Output("the --record file of this run", record);
    struct Case {
        std::string path;
        const char* write_says;  // empty: may be written
        const char* read_says;   // empty: may be read
    } cases[] = {
        {script, "it is the script this run is running", ""},
        {dir / "link.zqs", "it is the script this run is running", ""},
        {dir / "." / "t.log", "it is the trace of this run", ""},
        {record, "it is the --record file of this run", "it is the --record file"},
        {dir / "other.bin", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<> write = files.Check_Write(c.path), read = files.Check_Read(c.path);
        // An empty string expects success. The search for it succeeds in any reason, so only
        // refused rows test the wording.
        EXPECT_EQ(write.ok(), *c.write_says == 0);
        EXPECT_NE(write.reason().find(c.write_says), std::string::npos) << write.reason();
        EXPECT_EQ(read.ok(), *c.read_says == 0);
        EXPECT_NE(read.reason().find(c.read_says), std::string::npos) << read.reason();
    }
    // Released for its own write at the end of the run.
    files.Release_Output(record);
    EXPECT_TRUE(files.Check_Write(record));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zq
