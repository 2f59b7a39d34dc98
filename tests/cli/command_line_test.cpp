/*
 * Checks how the windows' command line is read and how the files it names are judged before use.
 * The first test passes argument lists to Parse_Command_Line and compares the refusal, then the
 * parsed fields. The second fills a CommandLine by hand, skipping the parser, and gives it to
 * Check_Files against real files, a link, a pipe and an oversized file made in the temporary
 * folder. In both tables a null error means the row must be accepted.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace zq {
namespace {

TEST(CommandLine, AcceptsItsOptionsAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {{}, nullptr},
        {{"--simulate"}, nullptr},
        {{"--simulate=5192,latency=usb"}, nullptr},
        {{"--trace", "/tmp/x"}, nullptr},
        {{"--trace=/tmp/x", "--script", "s.zqs"}, nullptr},
        {{"--script", "./--odd-name.zqs"}, nullptr},
        {{"--help"}, nullptr},
        {{"--version"}, nullptr},
        {{"--simulate=5000"}, "--simulate: "},
        {{"--simulate=5198,bogus"}, "--simulate: "},
        {{"--trace"}, "--trace needs a file name"},
        {{"--script="}, "--script needs a file name"},
        // A forgotten value must not swallow the next option.
        {{"--trace", "--simulate", "--script", "s.zqs"}, "--trace needs a file name"},
        {{"--script", "--trace", "t.log"}, "--script needs a file name"},
        {{"--trace=--simulate"}, "--trace needs a file name"},
        {{"--help=yes"}, "unknown option '--help=yes'"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"extra"}, "unknown option 'extra'"},
        {{"--device", "001/004"}, nullptr},
        {{"--device=1-1.4"}, nullptr},
        {{"--device", "usb1"}, "--device: 'usb1' is not BUS/DEVICE nor a port path"},
        // The windows take no file names: "--" may end the line, nothing more.
        {{"--simulate", "--"}, nullptr},
        {{"--", "extra"}, "unexpected argument 'extra'"},
        {{"--read-piece", "64"}, nullptr},
        {{"--read-piece", "65"}, "--read-piece: '65' is not a read size"},
        {{"--read-piece", "--simulate"}, "--read-piece needs a number of bytes"},
    };
    // rfind with position 0 matches only at the very start, so a reason must begin with the
    // table's text. What follows it is free, which is why "--simulate: " is enough to pin the
    // option blamed.
    for (const auto& c : cases) {
        const Result<CommandLine> p = Parse_Command_Line(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(p.ok(), c.error == nullptr) << shown;
        if (c.error) {
            EXPECT_EQ(p.reason().rfind(c.error, 0), 0u) << shown << ": " << p.reason();
        }
    }
    const auto p = Parse_Command_Line({"--simulate=5194,erase-ms=100", "--trace", "t.log"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->simulate->model, sim::Model::M5194);
    EXPECT_EQ(p->simulate->erase_ms, 100);
    EXPECT_EQ(p->trace_path, "t.log");
    // No --read-piece was given here, so 16384 is the default.
    EXPECT_EQ(p->read_piece, 16384);
    EXPECT_EQ(Parse_Command_Line({"--read-piece=1024"})->read_piece, 1024);
    EXPECT_FALSE(Parse_Command_Line({})->simulate.has_value());
    // --device takes two forms: "3-2.1" is a port path, so it fills port and leaves device empty.
    const auto port = Parse_Command_Line({"--device", "3-2.1"});
    ASSERT_TRUE(port);
    EXPECT_EQ(port->port, "3-2.1");
    EXPECT_FALSE(port->device);
}

// Judged by looking, never by opening: none of these may block or read on.
TEST(CommandLineFiles, RefusesWhatCannotBeAScript) {
    const std::string dir = ::testing::TempDir() + "command_line_files/";
    mkdir(dir.c_str(), 0700);
    const std::string script = dir + "s.zqs";
    const std::string link = dir + "link.zqs";
    const std::string fifo = dir + "fifo";
    const std::string big = dir + "big.zqs";
    std::ofstream(script) << "open TDrawForm1\n";
    // symlink and mkfifo fail when the name exists, so leftovers of an earlier run go first.
    // Removing the link leaves its target alone.
    std::remove(link.c_str());
    ASSERT_EQ(symlink(script.c_str(), link.c_str()), 0);
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Created empty, then stretched to one byte past the limit without writing the contents. The
    // 4194305 in the table holds only while kMaxScriptBytes is 4194304.
    std::ofstream(big).close();
    ASSERT_EQ(truncate(big.c_str(), kMaxScriptBytes + 1), 0);

    struct Case {
        const char* name;
        std::string script, trace;
        const char* error;     // nullptr: usable
        std::string record{};  // --record, judged before the first window
    };
    // Opening the pipe to read would wait for a writer and /dev/zero never ends, so a check that
    // opened them would hang here instead of failing.
    const Case cases[] = {
        {"a script and a trace", script, dir + "t.log", nullptr},
        {"no script", "", dir + "t.log", nullptr},
        {"missing", dir + "none.zqs", "", "cannot read the script: No such file"},
        {"device", "/dev/zero", "", "the script is not a regular file"},
        {"pipe", fifo, "", "the script is not a regular file"},
        {"folder", dir, "", "the script is a folder"},
        {"too large", big, "", "the script is 4194305 bytes long"},
        {"trace into the script", script, script, "is the script file"},
        {"trace into the script by another name", script, link, "is the script file"},
        {"a new recording", script, dir + "t.log", nullptr, dir + "r.zqs"},
        {"recording over the script", script, "", "is the same file as --script", script},
        {"recording over the script's link", script, "", "is the same file as --script", link},
        {"recording over the trace", script, dir + "t.log", "is the same file as --trace",
         dir + "t.log"},
        {"recording into a folder", "", "", "names a folder", dir},
        {"recording into a missing folder", "", "", "No such file", dir + "none/r.zqs"},
    };
    // A new CommandLine for each row keeps one row's paths out of the next. The text may stand
    // anywhere in the reason.
    for (const auto& c : cases) {
        CommandLine line;
        line.script_path = c.script;
        line.trace_path = c.trace;
        line.record_path = c.record;
        const Result<> files = Check_Files(line);
        EXPECT_EQ(files.ok(), c.error == nullptr) << c.name << ": " << files.reason();
        if (c.error) {
            EXPECT_NE(files.reason().find(c.error), std::string::npos)
                << c.name << ": " << files.reason();
        }
    }
}

}  // namespace
}  // namespace zq
