// How a window adds its operation to the record: the script lines that put
// its values back as they stand and press the same button, taken from the
// controls themselves, so a replay goes through the same handlers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/operation_record.h"

class QWidget;

namespace zq {

struct OperationResult;

// One line per control putting it back as it shows now: "set" for fields,
// sliders and text boxes, "choose #i" for lists, "check" for boxes and the
// chosen radio or tool button of a group. A list or box that is disabled
// is left out, as no one can change it; so is a group's button that is not
// chosen.
std::vector<std::string> Control_Lines(const QWidget* form,
                                       const std::vector<const QWidget*>& controls);
// "click Form.Button".
std::string Click_Line(const QWidget* form, const QWidget* button);

// What an operation did, beside its listing: for the record's list and C file.
struct RecordDetails {
    std::string what = {};  // "Circle Square: ...": the list shows "Caption: what"
    RecordData data = RecordData::None;
    std::vector<uint8_t> bytes = {};     // the picture or text bytes sent
    std::string data_name = {};          // the picture's file name
    int text_unit = 1;                   // 2 for a text sent as UTF-16
    std::vector<std::string> code = {};  // C lines other than the listing
    std::string no_code = {};            // why a change of the controller has no C lines
};

// Adds the operation the form has just run to the run's record. A replay
// with a line break inside a line is dropped: it could not be read back as
// the same lines.
void Record_Operation(OperationRecord& record, const QWidget* form, std::vector<std::string> replay,
                      const OperationResult& result, RecordDetails details = {});

// Adds a step that is listed but never saved, such as a flash step, which
// has no listing and is no part of a screen's firmware.
void Record_Listed_Only(OperationRecord& record, const QWidget* form, std::string note,
                        bool failed);

}  // namespace zq
