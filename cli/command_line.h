// The tool's command line. With no option it behaves as the plain tool:
// real USB, no trace, no script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "link/bridge_device.h"
#include "sim/options.h"
#include "tools/flash_engine.h"

namespace zq {

struct CommandLine {
    std::optional<sim::Options> simulate;
    std::string trace_path;
    std::string script_path;
    std::string record_path;  // the run's operations written here as a script on exit
    // Use this bridge instead of the first one found.
    std::optional<DeviceAddress> device;
    std::string port;  // or the bridge at this port path ("1-1.4")
    // The flash window's largest read after the leading byte (--read-piece).
    int read_piece = flash::kReadPiece;
    bool help = false;
    bool version = false;
};

// Reads the words only; the files they name are judged by Check_Files. The
// reason says why the command line was refused.
Result<CommandLine> Parse_Command_Line(const std::vector<std::string>& args);

// A script is read whole before its first step; anything larger than this is
// not a script someone wrote.
constexpr std::int64_t kMaxScriptBytes = 4 * 1024 * 1024;

// Refused, with why, when the script file cannot be run: missing, not a
// regular file (a pipe, a device or a folder), or too large; the reason
// leaves out the path. Only looks at the file, never opens it, so a pipe
// with no writer cannot block the tool.
Result<> Check_Script_File(const std::string& path);

// Refused, with why, when the files the command line names cannot be used
// together. Looked at before any window opens.
Result<> Check_Files(const CommandLine& line);

std::string Usage_Text();

}  // namespace zq
