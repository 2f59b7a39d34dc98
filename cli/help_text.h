// The help texts and the manual page, all made from the command table, so
// a command or option is described once and shows the same everywhere.
#pragma once

#include <string>
#include <vector>

#include "cli/subcommands.h"

namespace zq::cli {

// Every line at most this wide: a terminal of 80 columns shows it whole.
inline constexpr int kHelpWidth = 79;

// `zqtool --help`: the windows' usage and options, every command's usage
// and what it is for, and the exit codes.
std::string Top_Help();
// `zqtool help NAME` and `zqtool NAME --help`.
std::string Command_Help(const Subcommand& command);
// "Usage: zqtool NAME ..." wrapped, for a refused command line.
std::string Usage_Lines(const Subcommand& command);
// zqtool(1) in man's own markup.
std::string Man_Page();
// zqtool-script(5): the user guide's section on scripts (Markdown) in
// man's markup, so the page and the guide never differ.
std::string Script_Man_Page(const std::string& guide_section);

// `zqtool help [NAME]`.
int Run_Help(const std::vector<std::string>& args, Console& console);

}  // namespace zq::cli
