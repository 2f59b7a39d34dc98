/*
 * Sends the text set-up and then the text through one request sequence. Both set-up blocks are
 * laid in turn into the link's one transfer buffer, so each must be loaded and followed by its own
 * request before the next overwrites it. The encoded text goes last as bulk data, and only that
 * path hands a listing to the result.
 */
#include "text/text_operation.h"

#include "link/bridge_link.h"
#include "link/requests.h"
#include "state/snapshot.h"
#include "text/text_encoding.h"

namespace zq::text {

SendResult Send(OperationBus bus, const SendInput& in) {
    RequestSequence seq(bus);
    uint8_t* block = bus.link.transfer_buffer;
    seq.Request(req::kTextStart, timeout::kShort);
    Lay_Attribute_Block(in.values, block);
    seq.Load(kAttributeBlockLength, timeout::kShort);
    seq.Request(req::kTextAttributes, timeout::kShort);
    if (in.internal) {
        block[0] = uint8_t(in.part);
        seq.Load(kInternalBlockLength, timeout::kShort);
        seq.Request(req::kTextInternalFont, timeout::kShort);
    } else {
        Lay_Font_Rom_Block(in.choice, block);
        seq.Load(kFontRomBlockLength, timeout::kShort);
        seq.Request(req::kTextFontRom, timeout::kShort);
    }
    seq.Refresh();

    SendResult result;
    // The set-up has already gone out here, so the result still reports how it went, with
    // text_sent left false.
    if (in.text.empty()) {
        result.operation = seq.Result();
        return result;
    }
    const auto bytes = in.internal ? Encode_Internal(in.part, in.text)
                                   : Encode_Font_Rom(in.choice.charset_item, in.text);
    if (!bytes) {
        result.not_encoded = true;
        result.operation = seq.Result();
        return result;
    }
    seq.Bulk(bytes->data(), int(bytes->size()), timeout::kShort);
    seq.Refresh();
    result.text_sent = true;
    result.bytes = *bytes;
    // The item is range-checked because it indexes Charsets(); the internal page keeps one byte
    // per unit.
    const int item = in.choice.charset_item;
    if (!in.internal && item >= 0 && item < kCharsetItems &&
        Charsets()[size_t(item)].form == Form::Utf16BigEndian)
        result.unit_bytes = 2;
    result.operation = seq.Result(
        in.internal ? Internal_Listing(in.values, in.part)
                    : Font_Rom_Listing(in.values, in.choice, bus.snapshot.canvas_depth_code));
    return result;
}

}  // namespace zq::text
