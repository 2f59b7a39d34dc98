/*
 * Points a caller's BusSetup at a simulated or the real USB bus, and lets a failed trace turn
 * success into failure.
 */
#include "cli/bus_setup.h"

#include "files/input_file.h"

namespace zq::cli {

Result<> Open_Bus(BusSetup& setup, const std::optional<sim::Options>& simulate,
                  const std::string& trace_path) {
    if (!trace_path.empty() && !setup.trace.open(trace_path))
        return Failure{"cannot open the trace file " + Shown_Name(trace_path) + ": " +
                       setup.trace.error()};
    if (simulate) {
        setup.simulated = sim::SimulatedUsb::With_Board(*simulate);
        // setup.simulated keeps the ownership, so usb stays valid no longer than that object does.
        setup.usb = setup.simulated.get();
    } else {
        setup.usb = &real_usb();
    }
    return {};
}

int With_Trace_Outcome(int code, const Trace& trace) {
    // A failing code is kept as it is: 0 with a failed trace becomes 1, but 2 stays 2.
    return code == 0 && trace.failed() ? 1 : code;
}

OptionRule Simulate_Option(std::optional<sim::Options>& into, bool once) {
    return {"--simulate", Takes::OptionalValue, once, [&into](const std::string& value) {
                Result<sim::Options> options = sim::Simulate_Value(value);
                if (!options) return Result<>(Failure{options.reason()});
                into = *options;
                return Result<>();
            }};
}

}  // namespace zq::cli
