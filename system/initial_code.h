// The initialisation routine ZQ5198_Initial as the bytes of a C file, made
// from the system settings record alone.
#pragma once

#include <string>

#include "system/settings_record.h"

namespace zq {

// CR LF after every line but the closing "}", so the file ends on it.
// Register values in printf's "%#04x" (0 gives 0000), other numbers "%d".
// A list index without a text writes no line at all.
std::string Generate_Initial_Code(const SystemSettingsRecord& record);

}  // namespace zq
