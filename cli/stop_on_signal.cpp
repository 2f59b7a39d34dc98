/*
 * Wraps a command's run function: signals are caught before it starts, and afterwards a caught
 * signal's exit status replaces the command's own, even when the command succeeded.
 */
#include "cli/stop_on_signal.h"

#include <cstdio>

#include "files/stop_signals.h"

namespace zq::cli {

int Run_Stoppable(const Subcommand& command, const std::vector<std::string>& args,
                  Console& console) {
    Catch_Stop_Signals();
    const int status = command.run(args, console);
    const int signal = Stop_Signal();
    if (signal == 0) return status;
    if (status == kExitOk)
        std::fprintf(console.err, "zqtool %s: %s after its work was done\n", command.name,
                     Stop_Text(signal).c_str());
    return Stop_Exit_Status(signal);
}

}  // namespace zq::cli
