// The bus a headless command talks to: the real USB library, or the
// simulated bus of --simulate, and the trace of --trace.
#pragma once

#include <memory>
#include <map>
#include <optional>
#include <string>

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

// Opens the trace file if one is named; false with why when it cannot be.
bool Open_Bus(BusSetup& setup, const std::optional<sim::Options>& simulate,
              const std::string& trace_path, std::string& why);

// The exit code of a command whose trace could not be written to its end
// (said on stderr when it happened): a run whose trace has a hole did not
// do all it was asked.
int With_Trace_Outcome(int code, const Trace& trace);

// "--name VALUE" or "--name=VALUE" at args[i]: true when args[i] is that
// option, with value set (empty when missing) and i moved past it.
bool Take_Option(const std::vector<std::string>& args, size_t& i, const std::string& name,
                 std::string& value);

// The values options were given: an option given again with another value
// is refused rather than the last silently winning (--cs 0 --cs 1 would
// erase the chip the user did not mean first).
class GivenOptions {
public:
    // Empty, or why the value clashes with the one given before.
    std::string Once(const std::string& name, const std::string& value);

private:
    std::map<std::string, std::string> values_;
};

}  // namespace zq::cli
