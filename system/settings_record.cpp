/*
 * Holds the process-wide settings record and fills its timing and layout parts, copying the
 * matching values into the controller snapshot as it goes. Layout texts are converted through one
 * table that pairs each source with its snapshot field, so record and snapshot change in step.
 */
#include "system/settings_record.h"

#include "fields/value_rules.h"
#include "state/snapshot.h"

namespace zq {

SystemSettingsRecord& system_settings() {
    // Built on the first call and kept until the program exits, so callers share one object and
    // may hold on to the reference.
    static SystemSettingsRecord record;
    return record;
}

void Record_Timing(const std::array<int32_t, 8>& timing, SystemSettingsRecord& record,
                   ControllerSnapshot& snapshot) {
    record.timing = timing;
    snapshot.panel_width = timing[kHdw];
    snapshot.panel_height = timing[kVdh];
}

std::optional<std::string> Record_Memory_Layout(const MemoryLayoutInput& in,
                                                SystemSettingsRecord& record,
                                                ControllerSnapshot& snapshot) {
    using Field = int32_t ControllerSnapshot::*;
    struct Entry {
        const std::string* text;  // null: a list index, taken as it is
        int index;
        Field field;  // null: not in the snapshot
    };
    // The row number is also the index into memory_layout, so the rows must stay in the order of
    // the MemoryLayout enum.
    const Entry entries[13] = {
        {nullptr, in.addressing_mode, nullptr},
        {&in.canvas_start_address, 0, &ControllerSnapshot::canvas_start_address},
        {&in.canvas_image_width, 0, &ControllerSnapshot::canvas_image_width},
        {nullptr, in.canvas_depth, &ControllerSnapshot::canvas_depth_code},
        {&in.active_window_x, 0, &ControllerSnapshot::active_window_x},
        {&in.active_window_y, 0, &ControllerSnapshot::active_window_y},
        {&in.active_window_width, 0, &ControllerSnapshot::active_window_width},
        {&in.active_window_height, 0, &ControllerSnapshot::active_window_height},
        {&in.main_image_start_address, 0, &ControllerSnapshot::main_image_start_address},
        {&in.main_image_width, 0, &ControllerSnapshot::main_image_width},
        {nullptr, in.main_window_depth, &ControllerSnapshot::main_window_depth_code},
        {&in.main_window_x, 0, &ControllerSnapshot::main_window_x},
        {&in.main_window_y, 0, &ControllerSnapshot::main_window_y},
    };
    for (size_t i = 0; i < std::size(entries); ++i) {
        const Entry& e = entries[i];
        int32_t value = e.index;
        if (e.text) {
            const auto converted = Convert_Integer(*e.text);
            // If active_window_x is not an integer, the loop stops at row 4: rows 0 to 3 are
            // already stored, and rows 4 to 12 keep their old values.
            if (!converted) return *e.text;
            value = *converted;
        }
        record.memory_layout[i] = value;
        if (e.field) snapshot.*e.field = value;
    }
    return std::nullopt;
}

}  // namespace zq
