/*
 * Feeds memory layout texts and panel timings to the two recording functions and checks what
 * reaches the settings record and the controller snapshot. The layout texts are converted in order
 * and stored as they go, so a bad one leaves both outputs partly updated. The caller supplies both
 * outputs, and each test starts from fresh ones.
 */
#include "system/settings_record.h"

#include <gtest/gtest.h>

#include "state/snapshot.h"

namespace zq {
namespace {

// Every text here is a valid integer, so a test alters only the fields it is about.
MemoryLayoutInput Defaults() {
    MemoryLayoutInput in;
    in.addressing_mode = 0;
    in.canvas_start_address = "0";
    in.canvas_image_width = "1024";
    in.canvas_depth = 1;
    in.active_window_x = "0";
    in.active_window_y = "0";
    in.active_window_width = "1024";
    in.active_window_height = "768";
    in.main_image_start_address = "0";
    in.main_image_width = "1024";
    in.main_window_depth = 1;
    in.main_window_x = "0";
    in.main_window_y = "0";
    return in;
}

TEST(SystemMemoryLayout, RecordsEveryEntryAndTheSnapshot) {
    MemoryLayoutInput in = Defaults();
    in.addressing_mode = 1;
    in.canvas_start_address = "4096";
    in.canvas_depth = 2;
    in.active_window_x = "8";
    in.active_window_y = "16";
    in.main_image_start_address = "$100";  // the integer conversion's forms
    in.main_window_depth = 0;
    in.main_window_x = "1024";
    in.main_window_y = " 12";
    SystemSettingsRecord record;
    ControllerSnapshot snap;
    // An empty result means success; otherwise it holds the text that failed.
    EXPECT_FALSE(Record_Memory_Layout(in, record, snap));
    // Entries follow the order of the input's fields; "$100" is hexadecimal, so it becomes 256.
    EXPECT_EQ(record.memory_layout, (std::array<int32_t, 13>{1, 4096, 1024, 2, 8, 16, 1024, 768,
                                                             256, 1024, 0, 1024, 12}));
    EXPECT_EQ(snap.canvas_start_address, 4096);
    EXPECT_EQ(snap.canvas_image_width, 1024);
    EXPECT_EQ(snap.canvas_depth_code, 2);
    EXPECT_EQ(snap.active_window_x, 8);
    EXPECT_EQ(snap.active_window_y, 16);
    EXPECT_EQ(snap.active_window_width, 1024);
    EXPECT_EQ(snap.active_window_height, 768);
    EXPECT_EQ(snap.main_image_start_address, 256);
    EXPECT_EQ(snap.main_image_width, 1024);
    EXPECT_EQ(snap.main_window_depth_code, 0);
    EXPECT_EQ(snap.main_window_x, 1024);
    EXPECT_EQ(snap.main_window_y, 12);
}

TEST(SystemMemoryLayout, StopsAtTheFirstTextThatIsNotAnInteger) {
    MemoryLayoutInput in = Defaults();
    in.active_window_width = "12x";
    // A second bad text, later in the order, shows that only the first is reported.
    in.main_window_x = "also bad";
    SystemSettingsRecord record;
    // -1 marks an entry as untouched, since the default texts convert to 0 or more.
    record.memory_layout.fill(-1);
    ControllerSnapshot snap;
    snap.active_window_width = snap.main_image_width = snap.main_window_x = -1;

    const auto bad = Record_Memory_Layout(in, record, snap);
    ASSERT_TRUE(bad);
    EXPECT_EQ(*bad, "12x");
    // Entries before the failing one are kept; it and later ones are not.
    EXPECT_EQ(record.memory_layout[kActiveWindowY], 0);
    EXPECT_EQ(snap.canvas_image_width, 1024);
    EXPECT_EQ(record.memory_layout[kActiveWindowWidth], -1);
    EXPECT_EQ(snap.active_window_width, -1);
    EXPECT_EQ(snap.main_image_width, -1);
    EXPECT_EQ(snap.main_window_x, -1);
}

TEST(SystemTiming, RecordsAndSetsThePanelSize) {
    SystemSettingsRecord record;
    ControllerSnapshot snap;
    Record_Timing({800, 88, 40, 48, 480, 32, 13, 3}, record, snap);
    // Width is entry 0 and height entry 4; these two also go into the snapshot.
    EXPECT_EQ(record.timing, (std::array<int32_t, 8>{800, 88, 40, 48, 480, 32, 13, 3}));
    EXPECT_EQ(snap.panel_width, 800);
    EXPECT_EQ(snap.panel_height, 480);
}

}  // namespace
}  // namespace zq
