// The text encoder takes whatever a user types or pastes (unpaired
// surrogates included) for any of the character sets of both fonts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2) text.push_back(char16_t(data[i] << 8 | data[i + 1]));
    const int pick = data[0];
    if (pick < zq::text::kCharsetItems) {
        const auto bytes = zq::text::Encode_Font_Rom(pick, text);
        // Nothing is added: at most four bytes a character in any set.
        if (bytes && bytes->size() > 4 * text.size()) std::abort();
    } else {
        const int parts[] = {1, 2, 4, 5, 3};
        (void)zq::text::Encode_Internal(parts[pick % 5], text);
    }
    return 0;
}
