// The arguments of `zqtool flash`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/bridge_device.h"
#include "sim/options.h"

namespace zq::cli {

inline constexpr const char* kFlashUsage =
    "flash --size 32Mb|64Mb|128Mb|256Mb|512Mb --cs 0|1 [--start N] [--verify] "
    "[--device BUS/DEVICE] [--simulate[=MODEL][,OPTION...]] [--trace FILE] IMAGE.bin";

struct FlashArgs {
    int size_index = -1;  // into the flash sizes, 32Mb first
    int chip_select = 0;
    uint32_t start = 0;
    bool verify = false;
    std::optional<DeviceAddress> device;
    std::optional<sim::Options> simulate;
    std::string trace_path;
    std::string image_path;
};

struct ParsedFlashArgs {
    std::optional<FlashArgs> args;
    std::string error;  // why the arguments were refused
};

ParsedFlashArgs Parse_Flash_Args(const std::vector<std::string>& args);

}  // namespace zq::cli
