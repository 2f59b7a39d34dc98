// The text engine behind requests 0x42, 0x50, 0x51 and 0x52 and the bulk
// text that follows them: the attribute block goes into the character
// registers, the source request picks the character set and readies the
// bulk pipe, and each bulk transfer is decoded and drawn from the text
// cursor.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zq::sim {

class SimulatedBoard;

// Registers of the text settings that the snapshot does not read: the
// attribute request keeps them here so the bulk text finds them.
namespace text_reg {
inline constexpr uint8_t kCharacterStyle =
    0xCD;  // 7 alignment, 6 chroma key, 3..2 / 1..0 enlargements - 1
inline constexpr uint8_t kLineGap = 0xD0;
inline constexpr uint8_t kSpacing = 0xD1;
}  // namespace text_reg

// Bits 7..6 of the character control register: 0 internal font, 1 font ROM.
inline constexpr uint8_t kFontRomSource = 0x40;

void Run_Text(SimulatedBoard& board, int code, std::span<const uint8_t> block);

// The converter name of the set the board decodes for a character set code
// of the font ROM, or for the internal font's part code (0xCC bits 1..0).
const char* Font_Rom_Decoder(int charset_code);
const char* Internal_Decoder(int part_code);

// Decodes what it can of bytes, leaving an incomplete multi-byte character
// at the end in pending for the next transfer. A byte sequence the set does
// not define gives U+FFFD and the decoder moves on by one byte.
std::vector<char32_t> Decode_Text(const char* decoder, std::vector<uint8_t>& pending);

}  // namespace zq::sim
