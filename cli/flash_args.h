// The arguments of `zqtool flash` and `zqtool read`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "cli/option_words.h"
#include "link/bridge_device.h"
#include "sim/options.h"
#include "tools/flash_engine.h"

namespace zq::cli {

// What both commands take: which flash, where, on which board, and how.
struct BoardArgs {
    int size_index = -1;  // into the flash sizes, 32Mb first
    int chip_select = 0;
    uint32_t start = 0;
    // --device: a BUS/DEVICE, or a port path ("1-1.4"); neither: the first board.
    std::optional<DeviceAddress> device;
    std::string port;
    std::optional<sim::Options> simulate;
    std::string trace_path;
    bool quiet = false;
    int read_piece = flash::kReadPiece;  // --read-piece: the largest read after the leading byte
};

struct FlashArgs : BoardArgs {
    bool verify = false;
    bool verify_only = false;  // compare only: no erase, nothing written
    std::string image_path;
};

struct ReadArgs : BoardArgs {
    std::optional<uint32_t> length;  // none: to the end of the flash
    std::string out_path;
};

// The reason says why the arguments were refused.
Result<FlashArgs> Parse_Flash_Args(const std::vector<std::string>& args);
Result<ReadArgs> Parse_Read_Args(const std::vector<std::string>& args);

// --read-piece N, alike for the windows and the flash commands: N into `into`.
OptionRule Read_Piece_Option(int& into, bool once);

// Sets device or port from a --device value; false when it is neither.
bool Parse_Board_Choice(const std::string& text, std::optional<DeviceAddress>& device,
                        std::string& port);

}  // namespace zq::cli
