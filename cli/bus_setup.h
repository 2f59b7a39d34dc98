// The bus a headless command talks to: the real USB library, or the
// simulated bus of --simulate, and the trace of --trace.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "cli/option_words.h"
#include "link/trace.h"
#include "link/usb_api.h"
#include "sim/options.h"
#include "sim/usb_sim.h"

namespace zq::cli {

struct BusSetup {
    std::unique_ptr<sim::SimulatedUsb> simulated;
    UsbApi* usb = nullptr;
    Trace trace;
    Trace* trace_or_null() { return trace.enabled() ? &trace : nullptr; }
};

// Opens the trace file if one is named; refused when it cannot be.
Result<> Open_Bus(BusSetup& setup, const std::optional<sim::Options>& simulate,
                  const std::string& trace_path);

// The exit code of a command whose trace could not be written to its end
// (said on stderr when it happened): a run whose trace has a hole did not
// do all it was asked.
int With_Trace_Outcome(int code, const Trace& trace);

// --simulate[=OPTIONS], alike for the tool and every command: the board's
// options into `into`, or why they cannot be.
OptionRule Simulate_Option(std::optional<sim::Options>& into, bool once);

}  // namespace zq::cli
