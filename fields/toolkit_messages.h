// Messages that a toolkit of the tool's kind raises on its own, in one
// table; all of them carry the application title as their caption.
#pragma once

#include <string>

namespace zq {

inline constexpr const char* kApplicationTitle = "ZQ5198/99 AP";

inline std::string Integer_Conversion_Message(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}
inline std::string Float_Conversion_Message(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}
inline constexpr const char* kListIndexMessage = "List index out of bounds (-1)";
inline std::string Cannot_Open_File_Message(const std::string& path, const std::string& reason) {
    return "Cannot open file \"" + path + "\". " + reason;
}
inline std::string Picture_Read_Message(const std::string& path, const std::string& reason) {
    return "The picture \"" + path + "\" cannot be read: " + reason;
}

}  // namespace zq
