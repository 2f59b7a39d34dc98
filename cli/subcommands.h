// The headless commands: `zqtool NAME ...` runs one of them instead of the
// windows. They need no display and create no window.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace zq::cli {

// Where a command writes: its report, its complaints, and whether the
// report goes to a terminal (progress redrawn in place) or a file/pipe
// (plain lines).
struct Console {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool terminal = false;
};

struct Subcommand {
    const char* name;
    const char* usage;  // one line, after "zqtool "
    int (*run)(const std::vector<std::string>& args, Console& console);
};

std::span<const Subcommand> Subcommands();
const Subcommand* Find_Subcommand(const std::string& name);

// Exit codes shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;   // a step failed, or no usable board
inline constexpr int kExitUsage = 2;    // bad arguments, unusable input

}  // namespace zq::cli
