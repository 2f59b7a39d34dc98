// What `zqtool flash` and `zqtool read` share once their arguments are
// read: the board chosen and connected, the flash engine with its progress
// on the console, Ctrl+C stopping the step between pieces, and the exit
// code with its one sentence on the error output.
#pragma once

#include <functional>
#include <string>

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

    // Connects to the chosen board; false when there is none to use, said
    // on the error output.
    bool Connect();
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

// The command's arguments (null when refused, with why in error) run on the
// bus they name, with its trace; the exit code, 1 when the trace could not
// be written to its end.
int Run_On_Bus(const char* command, const BoardArgs* args, const std::string& error,
               Console& console, const std::function<int(UsbApi& usb, Trace* trace)>& run);

// "0x00001000".
std::string Hex32(uint64_t value);

}  // namespace zq::cli
