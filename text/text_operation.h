// The text window's Send without the window: text mode on, the attribute
// block, the character source block, a re-read; then the encoded text over
// the bulk pipe and a second re-read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/operation.h"
#include "text/text_block.h"

namespace zq::text {

struct SendInput {
    bool internal = true;  // the internal CGROM page, else the font ROM page
    TextValues values;
    int part = 0;          // internal page: the CGROM part's number (1, 2, 4 or 5)
    FontRomChoice choice;  // font ROM page
    std::u16string text;   // as typed; empty sends the set-up alone
};

struct SendResult {
    OperationResult operation;
    // The set-up went out but no text: the chosen set cannot carry it. The
    // window says why. An empty text is no fault: the old listing stays.
    bool not_encoded = false;
    bool text_sent = false;
    std::vector<uint8_t> bytes;  // the text as it went out
    int unit_bytes = 1;          // 2 for a set sent as UTF-16
};

SendResult Send(OperationBus bus, const SendInput& input);

}  // namespace zq::text
