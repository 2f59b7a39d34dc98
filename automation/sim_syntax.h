// The "sim ..." lines of a script, read into a command before the first step
// runs, so a mistyped fault on line 40 is refused before line 1 does anything.
#pragma once

#include <QString>

#include <cstdint>

#include "base/result.h"

namespace zq {

struct SimCommand {
    enum class Kind {
        Unplug,
        Plug,
        Fault,
        BadBit,
        UnplugAfter,
        EraseMs,
        SavePanel,
        AfterTransfers,  // the next line runs from inside what runs, N transfers on
        DeviceChange,    // a hot-plug event of another USB device
    };
    enum class Fault { Readback, Timeout, EraseHang, None };
    Kind kind = Kind::Unplug;
    Fault fault = Fault::None;
    uint32_t number = 0;  // bad-bit's address; unplug-after's, erase-ms's, after-transfers' count
    QString path;         // save-panel: exactly as written after its one blank
};

// The text after "sim "; why not, when it is not one of the commands with
// its proper argument.
Result<SimCommand> Parse_Sim_Command(const QString& argument);

}  // namespace zq
