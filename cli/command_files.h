// The files a flash or read command names, judged before the bus is
// touched: an output that cannot be written is refused at once rather than
// after a read of minutes, and no output (the read's file, the trace) may
// be an input or the other output.
#pragma once

#include "base/result.h"
#include "cli/flash_args.h"
#include "cli/subcommands.h"

namespace zq::cli {

Result<> Check_Read_Files(const ReadArgs& r);
Result<> Check_Flash_Files(const FlashArgs& f);

// "zqtool read: why" on the error output; exit 2.
int Refuse_Files(const char* command, const Result<>& files, Console& console);

}  // namespace zq::cli
