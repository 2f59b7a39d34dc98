/*
 * Converts between layer numbers and display-memory start addresses by arithmetic on the model
 * traits table.
 */
#include "state/layers.h"

#include "state/model_traits.h"

namespace zq {

std::optional<uint32_t> Layer_Start_Address(const std::string& model, int layer) {
    if (layer < 1 || layer > kLayerCount) return std::nullopt;
    const ModelTraits* traits = Model_Traits(model);
    if (!traits || !traits->layered) return std::nullopt;
    // Layer 3 of "5192" starts at 0x0C0000 + 0x100000 * 2 = 0x2C0000.
    return traits->first_layer_address + traits->layer_spacing * static_cast<uint32_t>(layer - 1);
}

std::optional<int> Layer_At(const std::string& model, uint32_t address) {
    for (int layer = 1; layer <= kLayerCount; ++layer)
        if (Layer_Start_Address(model, layer) == address) return layer;
    return std::nullopt;
}

}  // namespace zq
