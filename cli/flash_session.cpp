/*
 * Carries a flash or read command from an opened bus to its exit code. Run_On_Bus opens the bus
 * and the trace and lends them to the command, which builds a FlashSession on them. The session is
 * used in a fixed order: Connect picks the board and sets the flash size, Run carries out one step
 * and releases the link, and Exit_Code turns the step's result into a code and a message. The
 * engine reports to the progress printer through callbacks, and a stop signal reaches it through a
 * hook that is set while the step runs.
 */
#include "cli/flash_session.h"

#include "cli/bus_setup.h"
#include "cli/help_text.h"
#include "cli/list_command.h"
#include "files/stop_signals.h"
#include "link/bus_walk.h"
#include "link/trace.h"

namespace zq::cli {

namespace {

// From the stop-signal handler: the running step stops at its next piece,
// so the board is left between transfers and the link is released.
extern "C" void Cancel_Step(void* engine, int /*signal*/) {
    static_cast<flash::FlashEngine*>(engine)->Cancel();
}

}  // namespace

// args, usb, trace and console are kept by reference or pointer and must outlive the session;
// trace may be null. link_ has to be declared before engine_, which is built on it.
FlashSession::FlashSession(const char* command, const BoardArgs& args, UsbApi& usb, Trace* trace,
                           Console& console)
    : command_(command),
      args_(args),
      usb_(usb),
      trace_(trace),
      console_(console),
      link_(usb, trace),
      engine_(link_),
      printer_(console.out, console.terminal, console.modelled_clock) {
    engine_.Set_Read_Piece(args.read_piece);
    engine_.set_clock(console.modelled_clock);
    printer_.set_time_note(console.modelled_note);
    console.quiet = console.quiet || args.quiet;
    // A quiet session leaves the engine without callbacks, so the printer is told nothing.
    if (console.quiet) return;
    flash::Callbacks callbacks;
    callbacks.started = [this](flash::Step s, uint64_t total) { printer_.Started(s, total); };
    callbacks.progress = [this](flash::Step s, uint64_t done, uint64_t total) {
        printer_.Progress(s, done, total);
    };
    callbacks.finished = [this](const flash::StepResult& r) { printer_.Finished(r); };
    engine_.set_callbacks(std::move(callbacks));
}

FlashSession::~FlashSession() {
    // Covers a caller that connects and then returns without calling Run.
    if (link_.bridge_handle) link_.Disconnect();
}

void FlashSession::Complain(const std::string& why) {
    std::fprintf(console_.err, "zqtool %s: %s\n", command_, why.c_str());
}

int Refuse_Arguments(const char* command, const std::string& why, Console& console) {
    // command must be a name that Find_Subcommand knows, as its result is dereferenced directly.
    std::fprintf(console.err, "zqtool %s: %s\n%s", command, why.c_str(),
                 Usage_Lines(*Find_Subcommand(command)).c_str());
    return kExitUsage;
}

int Run_On_Bus(const char* command, const BoardArgs& args, Console& console,
               const std::function<int(UsbApi& usb, Trace* trace)>& run) {
    console.quiet = args.quiet;
    BusSetup bus;
    if (const Result<> opened = Open_Bus(bus, args.simulate, args.trace_path); !opened) {
        std::fprintf(console.err, "zqtool %s: %s\n", command, opened.reason().c_str());
        return kExitUsage;
    }
    if (bus.simulated && bus.simulated->bench_time.modelled()) {
        const sim::BenchTime& bench = bus.simulated->bench_time;
        // The clock refers to an object inside bus, so it must be cleared before this function
        // returns and bus is destroyed.
        console.modelled_clock = [&bench] { return bench.seconds(); };
        console.modelled_note = std::string("modelled, host=") + sim::Host_Name(bench.host());
    }
    // The trace is passed by reference and asked about failure after run has returned, so a write
    // that fails during the run still counts.
    const int code = With_Trace_Outcome(run(*bus.usb, bus.trace_or_null()), bus.trace);
    // The clock goes with the bus.
    console.modelled_clock = nullptr;
    console.modelled_note.clear();
    return code;
}

std::string Hex32(uint64_t v) {
    // Eight digits are a minimum, not a limit: 0x1000 gives "0x00001000", and the longest value
    // takes 18 characters and the terminator, which fit in 24.
    char s[24];
    std::snprintf(s, sizeof s, "0x%08llx", static_cast<unsigned long long>(v));
    return s;
}

std::string FlashSession::Board_Text() const {
    return "Board " + link_.connect_device_name + ", chip select " +
           std::to_string(args_.chip_select) + ", " +
           flash::kSizes[size_t(args_.size_index)].caption + " flash";
}

void FlashSession::Say(const std::string& what) {
    if (console_.quiet) return;
    std::fprintf(console_.out, "%s\n", what.c_str());
    std::fflush(console_.out);
}

std::string FlashSession::Board_Problem() {
    // A reason from the link itself comes first; an empty text together with bridge_connected
    // means there is no problem.
    std::string text = link_.Connect_Problem_Text();
    if (!text.empty()) return text;
    if (link_.bridge_connected) return {};
    std::string wanted;
    if (args_.device) {
        wanted = "at USB bus/device " + Device_Name(*args_.device);
    } else if (!args_.port.empty()) {
        wanted = "at port " + args_.port;
    } else {
        return "no bridge board (USB 0483:5740) found";
    }
    std::string problem = "no bridge board " + wanted;
    // The bus is listed only when a board was asked for by address or port and not found, to show
    // what could be chosen instead.
    const std::vector<ListedBridge> boards = List_Bridges(usb_, trace_);
    if (boards.empty()) return problem + "; there is no bridge board (USB 0483:5740) on the bus";
    problem += " (device numbers change when a board is plugged in again); the boards on the bus:";
    for (const ListedBridge& b : boards) problem += "\n  " + Listing_Line(b);
    return problem;
}

int FlashSession::Connect() {
    // The wrong board is never erased: with several on the bus the person
    // chooses one, as nothing tells which is meant.
    if (!args_.device && args_.port.empty()) {
        const std::vector<BridgeOnBus> found = Scan_Bridges(usb_);
        // One board or none goes on; none is reported by Board_Problem after the attempt to
        // connect.
        if (Bridge_Count(found) > 1) {
            std::string why = std::to_string(Bridge_Count(found)) +
                              " bridge boards are on the bus; choose one with --device "
                              "BUS/DEVICE or --device PORT-PATH:";
            for (const BridgeOnBus& b : found)
                if (b.may_be_bridge)
                    why += "\n  " + Device_Name(b.address) + "  " + (b.port.empty() ? "-" : b.port);
            Complain(why);
            return kExitUsage;
        }
    }
    link_.wanted_device = args_.device;
    link_.wanted_port = args_.port;
    link_.Connect();
    if (const std::string problem = Board_Problem(); !problem.empty()) {
        // The link can hold an open handle and still have a problem, so it is released before
        // giving up.
        if (link_.bridge_handle) link_.Disconnect();
        Complain(problem);
        return kExitFailed;
    }
    engine_.Choose_Size(args_.size_index);
    return kExitOk;
}

flash::StepResult FlashSession::Run(const std::function<flash::StepResult()>& step) {
    flash::StepResult result;
    // The hook is not set during Connect, so a signal from that time is found by asking here.
    if (Stop_Signal() != 0) {
        // It came while connecting: no step begins.
        result.outcome = flash::Outcome::Cancelled;
        result.detail = "nothing was sent to the flash.";
    } else {
        Set_Stop_Hook(Cancel_Step, &engine_);
        result = step();
        Clear_Stop_Hook();
    }
    // The link is released whatever the outcome, so another Run needs another Connect.
    if (link_.bridge_handle) link_.Disconnect();
    return result;
}

int FlashSession::Exit_Code(const flash::StepResult& result, bool all_ran) {
    // A run that finished all its steps is a success even if a stop signal came at the very end.
    if (result.outcome == flash::Outcome::Complete && all_ran) return kExitOk;
    if (const int signal = Stop_Signal()) {
        Complain(Stop_Text(signal) + ": " + Failure_Sentence(result));
        return Stop_Exit_Status(signal);
    }
    Complain(Failure_Sentence(result));
    // Reached without a signal: a Complete result that lacks its last step also ends as
    // kExitFailed.
    return result.outcome == flash::Outcome::Cancelled ? kExitInterrupted : kExitFailed;
}

}  // namespace zq::cli
