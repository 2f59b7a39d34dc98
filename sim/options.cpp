/*
 * Turns the comma-separated text that configures the simulated board into an Options value, or
 * into a Failure that quotes the offending item. The text is split into items, a leading model
 * number is taken off, and the rest are matched one by one against the known options while a map
 * catches contradictions. Rules that span several options are checked only after the last item.
 * Two small functions go the other way and give the text for a model or a host.
 */
#include "sim/options.h"

#include <map>
#include <sstream>
#include <vector>

#include "base/number_text.h"

namespace zq::sim {

const char* Model_Digits(Model m) {
    switch (m) {
        case Model::M5199:
            return "5199";
        case Model::M5198:
            return "5198";
        case Model::M5194:
            return "5194";
        case Model::M5192:
            return "5192";
    }
    return "5198";
}

// Host::None leaves the switch and yields the empty string, so a caller can tell it from a named
// host.
const char* Host_Name(Host host) {
    switch (host) {
        case Host::Xhci:
            return "xhci";
        case Host::Ehci:
            return "ehci";
        case Host::Frame:
            return "frame";
        case Host::None:
            break;
    }
    return "";
}

namespace {

// Keys that set one and the same thing, so that giving both is giving one
// option twice. A key not listed is an option of its own.
struct SameOption {
    const char* key;
    const char* option;
};
constexpr SameOption kSameOptions[] = {
    {"host", "latency"},  // the host controller's timing, as latency=usb
};

// One lookup, not a chain: "host" becomes "latency", and that result is not looked up again. Other
// keys come back unchanged.
std::string Option_Of(const std::string& key) {
    for (const SameOption& same : kSameOptions)
        if (key == same.key) return same.option;
    return key;
}

}  // namespace

Result<Options> Parse_Options(const std::string& text) {
    Options o;
    std::vector<std::string> items;
    std::stringstream ss(text);
    for (std::string item; std::getline(ss, item, ',');) items.push_back(item);
    // getline yields no item after a final comma, so "5198," would pass as "5198". The empty item
    // added here makes it fail as an unknown option.
    if (!text.empty() && text.back() == ',') items.push_back("");

    // Stays 0 when the text names no model, so that the first item is then read as an option.
    size_t first = 0;
    if (!items.empty()) {
        const std::string& m = items[0];
        if (m == "5199") {
            o.model = Model::M5199;
            first = 1;
        } else if (m == "5198") {
            o.model = Model::M5198;
            first = 1;
        } else if (m == "5194") {
            o.model = Model::M5194;
            first = 1;
        } else if (m == "5192") {
            o.model = Model::M5192;
            // A leading digit marks a mistyped model number; other text is left for the option
            // loop to judge.
            first = 1;
        } else if (!m.empty() && m[0] >= '0' && m[0] <= '9')
            return Failure{"unknown model '" + m + "' (use 5199, 5198, 5194 or 5192)"};
    }
    std::map<std::string, std::string> given;  // each option's word so far
    for (size_t i = first; i < items.size(); ++i) {
        const std::string& it = items[i];
        const auto eq = it.find('=');
        const std::string key = it.substr(0, eq);
        // Given twice with different values, refused: the last one winning
        // silently would run another board than the one asked for.
        const auto [at, added] = given.emplace(Option_Of(key), it);
        // The comparison is on the whole item as written. Repeating "boards=2" passes, but
        // "host=frame" with "latency=usb" is refused even though both select Host::Frame.
        if (!added && at->second != it)
            return Failure{"simulator options '" + at->second + "' and '" + it +
                           "' set the same thing"};
        const std::string value = eq == std::string::npos ? "" : it.substr(eq + 1);
        const bool has_value = eq != std::string::npos;
        auto number = [&]() { return Parse_Number(value); };
        if (key == "latency" && value == "usb") {
            o.host = Host::Frame;
        } else if (key == "host" && (value == "xhci" || value == "ehci" || value == "frame")) {
            o.host = value == "xhci" ? Host::Xhci : value == "ehci" ? Host::Ehci : Host::Frame;
        } else if (key == "page-us" && has_value && number() && *number() <= 1000000) {
            o.page_us = static_cast<int>(*number());
        } else if (it == "model-time") {
            o.model_time = true;
        } else if (key == "erase-ms" && has_value && number() && *number() <= 0x7FFFFFFF) {
            o.erase_ms = static_cast<int>(*number());
        } else if (key == "bad-bit" && has_value && number() && *number() < (64u << 20)) {
            o.bad_bit = *number();
        } else if (key == "unplug-after" && has_value && number() && *number() <= 0x7FFFFFFF) {
            o.unplug_after = static_cast<int>(*number());
        } else if (key == "boards" && has_value && number() && *number() >= 1 && *number() <= 16) {
            o.boards = static_cast<int>(*number());
        } else if (it == "no-access") {
            o.fault_no_access = true;
        } else if (it == "kernel-driver") {
            o.fault_kernel_driver = true;
        } else if (it == "busy") {
            o.fault_busy = true;
        } else if (it == "readback") {
            o.fault_readback = true;
        } else if (it == "timeout") {
            o.fault_timeout = true;
        } else if (it == "erase-hang") {
            o.erase_hang = true;
        } else if (key == "latency" || key == "host" || key == "page-us" || key == "erase-ms" ||
                   key == "bad-bit" || key == "unplug-after" || key == "boards") {
            return Failure{"bad value in simulator option '" + it + "'"};
        } else {
            return Failure{"unknown simulator option '" + it +
                           "' (known: host=xhci, host=ehci, host=frame, latency=usb, page-us=N, "
                           "model-time, erase-ms=N, readback, timeout, erase-hang, "
                           "bad-bit=ADDRESS, unplug-after=N, boards=N (1 to 16), no-access, "
                           "kernel-driver, busy)"};
        }
    }
    // Without a host there is no cost to add up, and a "modelled" time of
    // nothing would read as a measurement.
    if (o.model_time && o.host == Host::None)
        return Failure{"model-time needs a host profile (host=xhci, host=ehci or host=frame)"};
    return o;
}

Result<Options> Simulate_Value(const std::string& text) {
    Result<Options> parsed = Parse_Options(text);
    if (!parsed) return Failure{"--simulate: " + parsed.reason()};
    return parsed;
}

}  // namespace zq::sim
