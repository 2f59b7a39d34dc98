// Display-memory start of each layer on the models that choose their memory
// by layer; shared by the status, block transfer and PIP windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zq {

// layer is 1, 2 or 3; nothing for a model without layers.
std::optional<uint32_t> Layer_Start_Address(const std::string& model_text, int layer);

// The layer (1 to 3) that starts at address; nothing when none does.
std::optional<int> Layer_At(const std::string& model_text, uint32_t address);

}  // namespace zq
