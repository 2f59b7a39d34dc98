// What sets the controller models apart, in one table, looked up by the
// model text the status window shows ("5199", "5198", "5194", "5192").
#pragma once

#include <cstdint>
#include <string_view>

namespace zq {

struct ModelTraits {
    std::string_view model_text;
    // Display memory is chosen by layer (three of them) instead of by
    // address: the status window's layer group, the layer lists of the
    // block transfer and PIP windows.
    bool layered = false;
    // The RAM View window may open.
    bool ram_view = false;
    // Where layer 1 starts and how far apart the layers lie; 0 when the
    // model has no layers.
    uint32_t first_layer_address = 0;
    uint32_t layer_spacing = 0;
    // The panel the controller drives and the display memory behind it, as
    // the simulated board of this model has them.
    int panel_width = 0;
    int panel_height = 0;
    uint32_t ram_bytes = 0;
};

inline constexpr int kLayerCount = 3;

inline constexpr ModelTraits kModelTraits[] = {
    {"5199", false, true, 0, 0, 1024, 768, 32u << 20},
    {"5198", false, true, 0, 0, 1024, 768, 32u << 20},
    {"5194", true, false, 0x180000, 0x200000, 1024, 600, 8u << 20},
    {"5192", true, false, 0x0C0000, 0x100000, 800, 480, 4u << 20},
};

// Nothing for a model the table does not know, such as "_" before the
// controller has been asked.
constexpr const ModelTraits* Model_Traits(std::string_view model_text) {
    for (const ModelTraits& traits : kModelTraits)
        if (traits.model_text == model_text) return &traits;
    return nullptr;
}

// The model chooses display memory by layer.
constexpr bool Layered_Model(std::string_view model_text) {
    const ModelTraits* traits = Model_Traits(model_text);
    return traits && traits->layered;
}

// The model chooses display memory by address ("5199", "5198").
constexpr bool Addressed_Model(std::string_view model_text) {
    const ModelTraits* traits = Model_Traits(model_text);
    return traits && !traits->layered;
}

}  // namespace zq
