// `zqtool flash`: erase, program and (optionally) verify a flash chip on the
// board with an image file, with no window: the flash window's engine
// driven from the command line, for production benches. --verify-only
// compares without erasing or writing.
#pragma once

#include <string>
#include <vector>

#include "cli/flash_args.h"
#include "cli/subcommands.h"

namespace zq {
class Trace;
class UsbApi;
}  // namespace zq

namespace zq::cli {

// The whole run on a bus already chosen: the image checks (exit 2 before
// any transfer), the connect, then erase, program and verify.
int Flash_On(const FlashArgs& args, UsbApi& usb, Trace* trace, Console& console);

int Run_Flash(const std::vector<std::string>& args, Console& console);

}  // namespace zq::cli
