#include "state/layers.h"

namespace zq {

std::optional<uint32_t> Layer_Start_Address(const std::string& model, int layer) {
    if (layer < 1 || layer > 3) return std::nullopt;
    if (model == "5194") return 0x180000u + 0x200000u * static_cast<uint32_t>(layer - 1);
    if (model == "5192") return 0x0C0000u + 0x100000u * static_cast<uint32_t>(layer - 1);
    return std::nullopt;
}

}  // namespace zq
