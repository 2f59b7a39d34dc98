// `zqtool pack`: pictures into a flash image for the SPI flash tool, with
// a C header and a CSV map of where each picture lies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "cli/subcommands.h"
#include "tools/picture_pack.h"

namespace zq::cli {

struct PackArgs {
    pack::Options options;
    uint32_t background = 0x000000;
    std::string out, header, map;
    std::vector<std::string> pictures;
};

// The reason says why the arguments were refused.
Result<PackArgs> Parse_Pack_Args(const std::vector<std::string>& args);

// Refused, with why, when the named files cannot be used, judged before
// anything is read or written: an output that is not a regular file, two
// outputs that are one file, or an output that is one of the pictures.
Result<> Check_Pack_Files(const PackArgs& args);

int Run_Pack(const std::vector<std::string>& args, Console& console);

}  // namespace zq::cli
