// The headless commands: `zqtool NAME ...` runs one of them instead of the
// windows. They need no display and create no window. One table describes
// every command and the windows' own options; the help texts and the
// manual page are all made from it.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zq::cli {

// Where a command writes: its report, its complaints, and whether the
// report goes to a terminal that takes escape codes (progress redrawn in
// place) or to a file, pipe or dumb terminal (plain lines). Quiet: errors
// only.
struct Console {
    explicit Console(std::FILE* out_to = stdout, std::FILE* err_to = stderr,
                     bool on_terminal = false)
        : out(out_to), err(err_to), terminal(on_terminal) {}

    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool terminal = false;
    bool quiet = false;
    // A simulated bench whose time is only added up: its clock in seconds,
    // and what the summary lines say of it ("modelled, host=xhci"). Unset,
    // steps are timed by the wall clock.
    std::function<double()> modelled_clock;
    std::string modelled_note;
};

// An option as the help shows it: "--size SIZE" and what it does.
struct OptionHelp {
    const char* name;
    const char* text;
};

struct Subcommand {
    const char* name;
    const char* summary;  // one line for the list of commands
    const char* usage;    // what follows "zqtool NAME "
    std::span<const OptionHelp> options;
    const char* description;  // what it does and how it ends
    int (*run)(const std::vector<std::string>& args, Console& console);
};

std::span<const Subcommand> Subcommands();
const Subcommand* Find_Subcommand(const std::string& name);
// The options of the windows (zqtool with no command).
std::span<const OptionHelp> Window_Options();
inline constexpr const char* kWindowUsage =
    "[--simulate[=MODEL][,OPTION...]] [--device BOARD] "
    "[--trace FILE] [--script FILE]";

// The tool's version, from the one the build is made with.
const char* Version();

// Exit codes shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;         // a step failed, or no usable board
inline constexpr int kExitUsage = 2;          // bad arguments, unusable input
inline constexpr int kExitInterrupted = 130;  // stopped by Ctrl+C (128 + SIGINT)

// "--help" or "-h" anywhere before "--": the command shows its help.
bool Asks_For_Help(const std::vector<std::string>& args);

}  // namespace zq::cli
