#include "state/model_traits.h"

#include <gtest/gtest.h>

#include "sim/board.h"
#include "sim/options.h"
#include "state/layers.h"

namespace zq {
namespace {

// The rules the windows take from the table, one row per model the status
// window can show.
TEST(ModelTraits, EachModelChoosesMemoryOneWay) {
    struct Case {
        const char* model;
        bool layered, addressed, ram_view;
        std::optional<uint32_t> layer1, layer3;
    };
    const Case cases[] = {
        {"5199", false, true, true, std::nullopt, std::nullopt},
        {"5198", false, true, true, std::nullopt, std::nullopt},
        {"5194", true, false, false, 0x180000u, 0x580000u},
        {"5192", true, false, false, 0x0C0000u, 0x2C0000u},
        // Before the controller is asked, and a reply no model gives.
        {"_", false, false, false, std::nullopt, std::nullopt},
        {"5197", false, false, false, std::nullopt, std::nullopt},
        {"", false, false, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(Layered_Model(c.model), c.layered);
        EXPECT_EQ(Addressed_Model(c.model), c.addressed);
        const ModelTraits* traits = Model_Traits(c.model);
        EXPECT_EQ(traits && traits->ram_view, c.ram_view);
        EXPECT_EQ(Layer_Start_Address(c.model, 1), c.layer1);
        EXPECT_EQ(Layer_Start_Address(c.model, 3), c.layer3);
        EXPECT_EQ(Layer_Start_Address(c.model, 0), std::nullopt);
        EXPECT_EQ(Layer_Start_Address(c.model, 4), std::nullopt);
    }
}

TEST(ModelTraits, LayerAtFindsOnlyALayerStart) {
    EXPECT_EQ(Layer_At("5194", 0x380000), 2);
    EXPECT_EQ(Layer_At("5192", 0x1C0000), 2);
    EXPECT_EQ(Layer_At("5192", 0x380000), std::nullopt);  // a 5194 address
    EXPECT_EQ(Layer_At("5198", 0x180000), std::nullopt);
}

// The simulated board of each model drives the panel and holds the memory
// the table gives, and a layered model's canvas starts on layer 1.
TEST(ModelTraits, SimulatedBoardFollowsTheTable) {
    for (sim::Model model :
         {sim::Model::M5199, sim::Model::M5198, sim::Model::M5194, sim::Model::M5192}) {
        const ModelTraits* traits = Model_Traits(sim::Model_Digits(model));
        ASSERT_NE(traits, nullptr) << sim::Model_Digits(model);
        const sim::SimulatedBoard board(model);
        EXPECT_EQ(board.panel_width(), traits->panel_width);
        EXPECT_EQ(board.panel_height(), traits->panel_height);
        EXPECT_EQ(board.ram().size(), traits->ram_bytes);
        EXPECT_EQ(board.canvas().start, traits->first_layer_address);
    }
}

}  // namespace
}  // namespace zq
