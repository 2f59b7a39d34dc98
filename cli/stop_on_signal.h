// A headless command under SIGINT, SIGTERM and SIGHUP: a running flash
// step stops at its next piece, an output being written is given up whole
// (no temporary file is left), and the command ends with 128 + the signal
// number and one line saying why.
#pragma once

#include <string>
#include <vector>

#include "cli/subcommands.h"

namespace zq::cli {

// Runs the command with the stop signals caught. A command that failed
// has said its one line already; one that finished is said to have been
// stopped after its work was done.
int Run_Stoppable(const Subcommand& command, const std::vector<std::string>& args,
                  Console& console);

}  // namespace zq::cli
