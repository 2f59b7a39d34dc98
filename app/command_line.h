// The tool's command line. With no option it behaves as the plain tool:
// real USB, no trace, no script.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/bridge_device.h"
#include "sim/options.h"

namespace zq {

struct CommandLine {
    std::optional<sim::Options> simulate;
    std::string trace_path;
    std::string script_path;
    // Use this bridge instead of the first one found.
    std::optional<DeviceAddress> device;
    bool help = false;
    bool version = false;
};

struct ParsedCommandLine {
    std::optional<CommandLine> line;
    std::string error;  // why the command line was refused
};

ParsedCommandLine Parse_Command_Line(const std::vector<std::string>& args);

std::string Usage_Text();

}  // namespace zq
