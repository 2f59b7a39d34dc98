// The simulated board's command-line options: --simulate[=MODEL][,option...].
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"

namespace zq::sim {

enum class Model { M5199, M5198, M5194, M5192 };

const char* Model_Digits(Model m);  // "5199", ...

// The host a bench's time is modelled on; None: no waiting at all.
enum class Host { None, Xhci, Ehci, Frame };
const char* Host_Name(Host host);  // "xhci", "ehci", "frame"; "" for None

// Passing a page to the flash chip plus its typical page-program time.
inline constexpr int kDefaultPageUs = 850;

struct Options {
    Model model = Model::M5198;
    Host host = Host::None;  // host=..., or latency=usb for Frame
    int page_us = kDefaultPageUs;
    bool model_time = false;  // add the costs up instead of waiting them
    int erase_ms = 1500;
    bool fault_readback = false;
    bool fault_timeout = false;
    bool erase_hang = false;
    std::optional<uint32_t> bad_bit;
    std::optional<int> unplug_after;
    int boards = 1;  // bridges on the bus, each with its own board
    // Connect faults, on every bridge of the bus.
    bool fault_no_access = false;
    bool fault_kernel_driver = false;
    bool fault_busy = false;
};

// Parses the text after "--simulate=" (empty for plain --simulate).
Result<Options> Parse_Options(const std::string& text);

// The same for the tool and every command: the reason then starts
// "--simulate: ".
Result<Options> Simulate_Value(const std::string& text);

}  // namespace zq::sim
