// `zqtool read`: the flash read back into a file with no window, through
// the same read-back the flash window's verify uses; nothing is erased or
// written on the board.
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

// The whole run on a bus already chosen: the range check (exit 2 before
// any transfer), the connect, the read, then the file written whole.
int Read_On(const ReadArgs& args, UsbApi& usb, Trace* trace, Console& console);

int Run_Read(const std::vector<std::string>& args, Console& console);

}  // namespace zq::cli
