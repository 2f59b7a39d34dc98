#include "cli/bus_setup.h"

namespace zq::cli {

bool Open_Bus(BusSetup& setup, const std::optional<sim::Options>& simulate,
              const std::string& trace_path, std::string& why) {
    if (!trace_path.empty() && !setup.trace.open(trace_path)) {
        why = "cannot open the trace file " + trace_path + ": " + setup.trace.error();
        return false;
    }
    if (simulate) {
        setup.simulated = sim::SimulatedUsb::With_Board(*simulate);
        setup.usb = setup.simulated.get();
    } else {
        setup.usb = &real_usb();
    }
    return true;
}

int With_Trace_Outcome(int code, const Trace& trace) {
    return code == 0 && trace.failed() ? 1 : code;
}

bool Take_Option(const std::vector<std::string>& args, size_t& i, const std::string& name,
                 std::string& value) {
    const std::string& a = args[i];
    if (a == name) {
        value = i + 1 < args.size() ? args[++i] : "";
        return true;
    }
    if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
        value = a.substr(name.size() + 1);
        return true;
    }
    return false;
}

std::string GivenOptions::Once(const std::string& name, const std::string& value) {
    const auto [at, added] = values_.emplace(name, value);
    if (added || at->second == value) return {};
    return name + " is given twice, as '" + at->second + "' and as '" + value + "'";
}

}  // namespace zq::cli
