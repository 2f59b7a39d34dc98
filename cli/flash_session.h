// What `zqtool flash` and `zqtool read` share once their arguments are
// read: the board chosen and connected, the flash engine with its progress
// on the console, Ctrl+C stopping the step between pieces, and the exit
// code with its one sentence on the error output.
#pragma once

#include <functional>
#include <string>

#include "base/result.h"
#include "cli/flash_args.h"
#include "cli/progress.h"
#include "cli/subcommands.h"
#include "link/bridge_link.h"
#include "tools/flash_engine.h"

namespace zq {
class Trace;
class UsbApi;
}  // namespace zq

namespace zq::cli {

class FlashSession {
public:
    // command: "flash" or "read", for the messages.
    FlashSession(const char* command, const BoardArgs& args, UsbApi& usb, Trace* trace,
                 Console& console);
    ~FlashSession();
    FlashSession(const FlashSession&) = delete;
    FlashSession& operator=(const FlashSession&) = delete;

    // Connects to the chosen board: kExitOk, or the exit code when there is
    // none to use (said on the error output): kExitUsage when no board was
    // chosen and several are on the bus.
    int Connect();
    // A line of the report (none when quiet).
    void Say(const std::string& what);
    // "Board 001/001, chip select 0, 64Mb (8MB) flash".
    std::string Board_Text() const;
    flash::FlashEngine& engine() { return engine_; }
    // Runs the step with Ctrl+C stopping it at its next piece.
    flash::StepResult Run(const std::function<flash::StepResult()>& step);
    // The exit code for the last step's result; a failure is said once.
    int Exit_Code(const flash::StepResult& result, bool all_ran);
    // Why the command line's errors start with "zqtool NAME: ".
    void Complain(const std::string& why);

private:
    std::string Board_Problem();

    const char* command_;
    const BoardArgs& args_;
    UsbApi& usb_;
    Trace* trace_;
    Console& console_;
    BridgeLink link_;
    flash::FlashEngine engine_;
    ProgressPrinter printer_;
};

// Arguments that were refused: why, then the command's usage; the exit code.
int Refuse_Arguments(const char* command, const std::string& why, Console& console);

// The command's arguments run on the bus they name, with its trace; the exit
// code, 1 when the trace could not be written to its end.
int Run_On_Bus(const char* command, const BoardArgs& args, Console& console,
               const std::function<int(UsbApi& usb, Trace* trace)>& run);

// The same from the parser's result: refused arguments go no further than
// their reason. run(const Args&, UsbApi&, Trace*) gives the exit code.
template <class Args, class Runner>
int Run_On_Bus(const char* command, const Result<Args>& parsed, Console& console,
               const Runner& run) {
    if (!parsed) return Refuse_Arguments(command, parsed.reason(), console);
    return Run_On_Bus(command, *parsed, console,
                      [&](UsbApi& usb, Trace* trace) { return run(*parsed, usb, trace); });
}

// "0x00001000".
std::string Hex32(uint64_t value);

}  // namespace zq::cli
