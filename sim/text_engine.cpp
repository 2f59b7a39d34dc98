/*
 * Carries out the text requests: attributes go into board registers, and a font request picks a
 * character set and installs a bulk-out sink. Each transfer that reaches the sink is decoded with
 * iconv into code points, which TextWriter draws as scaled Unifont glyphs on the canvas. Style,
 * colours and cursor live in the board between transfers, so new attributes apply from the next
 * transfer on. Bytes of a character split between transfers wait inside the sink.
 */
#include "sim/text_engine.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "link/requests.h"
#include "sim/block_reader.h"
#include "sim/board.h"
#include "sim/unifont.h"

namespace zq::sim {

namespace {

// Character control register 0xCC: 7..6 source, 5..4 height, 1..0 internal part.
constexpr uint8_t kHeightBits = 0x30;
constexpr uint8_t kSourceBits = 0xC0;

// Codes 2 and 3 both give 32.
int Height_Of_Code(int code) {
    return code == 0 ? 16 : code == 1 ? 24 : 32;
}

struct Style {
    int height;          // 16, 24 or 32
    int width_enlarge;   // 1 to 4
    int height_enlarge;  // 1 to 4
    bool alignment, chroma_key;
    int line_gap, spacing;
};

// Undoes the packing of Set_Attributes, where enlargements are stored less one: style 0x85 means
// alignment on, no chroma key, and double width and height.
Style Current_Style(const SimulatedBoard& b) {
    const uint8_t s = b.reg(text_reg::kCharacterStyle);
    return {Height_Of_Code((b.reg(reg::kCharacterControl) >> 4) & 3),
            ((s >> 2) & 3) + 1,
            (s & 3) + 1,
            (s & 0x80) != 0,
            (s & 0x40) != 0,
            b.reg(text_reg::kLineGap),
            b.reg(text_reg::kSpacing)};
}

// Reads block bytes 0 to 20, so the block must hold at least 21.
void Set_Attributes(SimulatedBoard& b, std::span<const uint8_t> block) {
    const BlockReader r{block};
    b.set_active_window(int32_t(r.u16(0)), int32_t(r.u16(2)), int32_t(r.u16(4)), int32_t(r.u16(6)));
    // A height byte other than 24 or 32 selects 16.
    const int height_code = block[8] == 24 ? 1 : block[8] == 32 ? 2 : 0;
    b.set_reg(reg::kCharacterControl,
              uint8_t((b.reg(reg::kCharacterControl) & ~kHeightBits) | height_code << 4));
    b.set_background(r.u24(9));
    b.set_foreground(r.u24(12));
    // Enlargements outside 1..4 keep their low two bits, as a 2-bit field would.
    const uint8_t style = uint8_t((block[15] ? 0x80 : 0) | (block[16] ? 0x40 : 0) |
                                  ((block[17] - 1) & 3) << 2 | ((block[18] - 1) & 3));
    b.set_reg(text_reg::kCharacterStyle, style);
    b.set_reg(text_reg::kLineGap, block[19] & 0x1F);
    b.set_reg(text_reg::kSpacing, block[20] & 0x3F);
    // The cursor starts at the active window's top left corner, the same two values as above.
    b.set_reg16(reg::kTextCursorX, r.u16(0));
    b.set_reg16(reg::kTextCursorY, r.u16(2));
}

// Draws one character at the cursor and moves the cursor on.
class TextWriter {
public:
    explicit TextWriter(SimulatedBoard& b)
        : board_(b),
          style_(Current_Style(b)),
          window_(b.active_window()),
          canvas_(b.canvas()),
          foreground_(b.foreground()),
          background_(b.background()),
          x_(int32_t(b.reg16(reg::kTextCursorX))),
          y_(int32_t(b.reg16(reg::kTextCursorY))) {}

    // The cursor is kept in x_ and y_ while drawing and reaches the registers only here, so the
    // writer must be destroyed before anything else reads or moves the cursor.
    ~TextWriter() {
        board_.set_reg16(reg::kTextCursorX, uint32_t(x_));
        board_.set_reg16(reg::kTextCursorY, uint32_t(y_));
    }

    void Put(char32_t c) {
        if (c < 0x20 || c == 0x7F) return;  // control characters have no cell
        const Glyph& glyph = Unifont_Glyph(c);
        const int unit_width = glyph.width ? glyph.width : 16;
        // Glyphs are 16 rows high at the source: an 8-pixel-wide one becomes 12 wide at height 24.
        // Alignment widens its cell to 24, and the enlargement multiplies that.
        const int glyph_width = unit_width * style_.height / 16;
        const int cell = style_.alignment ? style_.height : glyph_width;
        const int cell_width = cell * style_.width_enlarge;
        // Wraps just before a character that would cross the right edge. At the left edge it never
        // wraps, since a cell wider than the window would not fit on the next line either.
        if (x_ != window_.x && x_ + cell_width > window_.x + window_.w) {
            x_ = window_.x;
            y_ += style_.height * style_.height_enlarge + style_.line_gap;
        }
        // Below the window nothing is drawn, yet the cursor still moves on.
        if (y_ < window_.y + window_.h) Draw(glyph, glyph_width, cell_width);
        x_ += cell_width + style_.spacing;
    }

private:
    void Draw(const Glyph& glyph, int glyph_width, int cell_width) {
        const int h = style_.height;
        for (int py = 0; py < h * style_.height_enlarge; ++py) {
            // Undoes the enlargement, then scales to the 16 source rows: at height 24 doubled, py
            // 47 gives row 23 and then source row 15.
            const int gy = (py / style_.height_enlarge) * 16 / h;
            for (int px = 0; px < cell_width; ++px) {
                const int sx = px / style_.width_enlarge;
                bool set;
                if (!glyph.width)  // a character the font lacks: a hollow box
                    set = sx == 0 || sx == glyph_width - 1 || py == 0 ||
                          py == h * style_.height_enlarge - 1;
                else
                    set = sx < glyph_width && glyph.pixel(sx * 16 / h, gy);
                // With the chroma key on, background pixels keep what the canvas already shows.
                if (!set && style_.chroma_key) continue;
                board_.put_pixel(canvas_, window_, x_ + px, y_ + py,
                                 set ? foreground_ : background_);
            }
        }
    }

    SimulatedBoard& board_;
    Style style_;
    Rect window_;
    Picture canvas_;
    uint32_t foreground_, background_;
    int32_t x_, y_;
};

void Start_Text(SimulatedBoard& b, const char* decoder) {
    // The sink owns pending, so installing or clearing a sink drops a half-received character. It
    // keeps only the decoder pointer, so the name must outlive it, as the string literals from
    // both decoder functions do.
    b.bulk_out_sink = [&b, decoder, pending = std::vector<uint8_t>()](const uint8_t* d,
                                                                      int n) mutable {
        pending.insert(pending.end(), d, d + n);
        {
            TextWriter writer(b);
            for (char32_t c : Decode_Text(decoder, pending)) writer.Put(c);
        }
        if (b.on_display_changed) b.on_display_changed();
        return n;
    };
}

}  // namespace

const char* Font_Rom_Decoder(int code) {
    static constexpr const char* kIso[] = {
        "ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5",
        "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11",
        "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16"};
    switch (code) {
        case 0:
            return "CP936";
        case 1:
            return "GB18030";
        case 2:
            return "CP950";
        case 3:
        case 5:
        case 7:
            return "UTF-16BE";
        case 6:
            return "EUC-JP";
        default:
            // The table skips ISO-8859-6 and ISO-8859-12, so code 22 is ISO-8859-7 and code 27 is
            // ISO-8859-13.
            if (code >= 17 && code <= 30) return kIso[code - 17];
            return "ISO-8859-1";  // ASCII and the codes that name no set
    }
}

const char* Internal_Decoder(int part_code) {
    static constexpr const char* kParts[] = {"ISO-8859-1", "ISO-8859-2", "ISO-8859-4",
                                             "ISO-8859-5"};
    return kParts[part_code & 3];
}

// Consumes what it can from pending and leaves only an incomplete character at the end. With a
// decoder iconv does not know, the bytes are dropped and nothing is returned.
std::vector<char32_t> Decode_Text(const char* decoder, std::vector<uint8_t>& pending) {
    std::vector<char32_t> out;
    const iconv_t cd = iconv_open("UTF-32LE", decoder);
    // iconv_open says it failed with the value (iconv_t)-1.
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        pending.clear();
        return out;
    }
    char* src = reinterpret_cast<char*>(pending.data());
    size_t left = pending.size();
    std::vector<char> buffer(left * 4 + 16);
    while (left > 0) {
        char* dst = buffer.data();
        size_t room = buffer.size();
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        // iconv delivers what it converted before stopping, so the output is collected before the
        // error is looked at.
        for (const char* p = buffer.data(); p + 4 <= dst; p += 4) {
            uint32_t c;
            std::memcpy(&c, p, 4);
            out.push_back(char32_t(c));
        }
        // A full buffer only needs another round with the buffer emptied.
        if (r != size_t(-1) || errno == E2BIG) continue;
        // For example, a CP936 transfer ending in a lead byte leaves that byte in pending, and the
        // next transfer completes it.
        if (errno == EINVAL) break;  // the rest comes with the next transfer
        // An invalid sequence yields one replacement character and skips one byte, which also
        // guarantees that the loop ends.
        out.push_back(U'\uFFFD');
        ++src;
        --left;
    }
    iconv_close(cd);
    pending.erase(pending.begin(), pending.end() - ptrdiff_t(left));
    return out;
}

void Run_Text(SimulatedBoard& b, int code, std::span<const uint8_t> block) {
    switch (code) {
        case req::kTextStart:
            // Without a sink, later bulk data is no longer taken as text until a font request
            // installs one.
            b.bulk_out_sink = nullptr;
            break;
        case req::kTextAttributes:
            Set_Attributes(b, block);
            break;
        case req::kTextInternalFont: {
            const int part = block[0];
            const int part_code = part == 2 ? 1 : part == 4 ? 2 : part == 5 ? 3 : 0;
            // Only the source and part bits are replaced; the height set by the attributes request
            // stays.
            b.set_reg(reg::kCharacterControl,
                      uint8_t((b.reg(reg::kCharacterControl) & ~(kSourceBits | 3)) | part_code));
            Start_Text(b, Internal_Decoder(part_code));
            break;
        }
        case req::kTextFontRom:
            b.set_reg(reg::kCharacterControl,
                      uint8_t((b.reg(reg::kCharacterControl) & ~kSourceBits) | kFontRomSource));
            b.set_reg(reg::kGtRom, uint8_t((block[0] & 7) << 5));
            // Character set 17 with width 0 is stored as 0x88; the same five bits choose the
            // decoder below.
            b.set_reg(reg::kGtCharset, uint8_t((block[1] & 0x1F) << 3 | (block[2] & 3)));
            Start_Text(b, Font_Rom_Decoder(block[1] & 0x1F));
            break;
        default:
            break;
    }
}

}  // namespace zq::sim
