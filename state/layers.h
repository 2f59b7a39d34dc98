// Display-memory start of each layer on the models that choose their memory
// by layer; shared by the status, block transfer and PIP windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zq {

// layer is 1, 2 or 3; nothing for a model without layers.
std::optional<uint32_t> Layer_Start_Address(const std::string& model_text, int layer);

inline void Put_Be32(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

}  // namespace zq
