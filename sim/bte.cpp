// The block transfer engine behind request 0x70: stores every block-transfer
// register and both colours from the block, then runs operations 1 to 6 over
// the BTE window, row by row. Every area has the canvas depth.
#include <algorithm>
#include <vector>

#include "sim/block_reader.h"
#include "sim/board.h"

namespace zq::sim {

namespace {

enum Operation : uint8_t {
    kRopCopy = 1,
    kChromaKeyCopy = 2,
    kExpansion = 3,
    kExpansionKeyed = 4,
    kSolidFill = 5,
    kAlphaBlend = 6,
};

// One area of the block: its picture and the top-left corner of the BTE
// window in it.
struct Area {
    Picture picture;
    int64_t x = 0, y = 0;
};

Area Area_At(const BlockReader& r, size_t at, int depth) {
    return {{r.u32(at), int32_t(r.u16(at + 4)), depth}, r.u16(at + 7), r.u16(at + 9)};
}

void Store_Registers(SimulatedBoard& board, const BlockReader& r) {
    const uint8_t starts[] = {reg::kS0Start, reg::kS1Start, reg::kDestStart};
    const uint8_t widths[] = {reg::kS0Width, reg::kS1Width, reg::kDestWidth};
    const uint8_t xs[] = {reg::kS0X, reg::kS1X, reg::kDestX};
    const uint8_t ys[] = {reg::kS0Y, reg::kS1Y, reg::kDestY};
    for (size_t area = 0; area < 3; ++area) {
        const size_t at = 1 + 11 * area;
        board.set_reg32(starts[area], r.u32(at));
        board.set_reg16(widths[area], r.u16(at + 4));
        board.set_reg16(xs[area], r.u16(at + 7));
        board.set_reg16(ys[area], r.u16(at + 9));
    }
    board.set_reg(reg::kBteRop, uint8_t((r.bytes[34] & 0x0F) << 4 | (r.bytes[0] & 0x0F)));
    const int d = board.canvas_depth();
    board.set_reg(reg::kBteDepths, uint8_t(d << 5 | d << 2 | d));
    board.set_reg16(reg::kBteWidth, r.u16(35));
    board.set_reg16(reg::kBteHeight, r.u16(37));
    board.set_reg(reg::kAlpha, r.bytes[39]);
    board.set_background(r.u24(41));
    board.set_foreground(r.u24(44));
}

// Row `row` of the BTE window in an area: where its first pixel lies and how
// many of its `count` pixels lie inside the picture's width and the RAM.
struct Row {
    uint8_t* at = nullptr;
    int64_t usable = 0;
};

Row Row_Of(DisplayRam& ram, const Area& a, int64_t row, int64_t count, int bpp) {
    const Picture& p = a.picture;
    const int64_t y = a.y + row;
    if (p.width <= 0 || a.x >= p.width) return {};
    const int64_t offset = int64_t(p.start) + (y * p.width + a.x) * bpp;
    const int64_t size = int64_t(ram.size());
    if (offset >= size) return {};
    const int64_t usable = std::min({count, int64_t(p.width) - a.x, (size - offset) / bpp});
    return {ram.data() + offset, usable};
}

template <int B>
uint32_t Get(const uint8_t* d) {
    if constexpr (B == 1)
        return d[0];
    else if constexpr (B == 2)
        return d[0] | uint32_t(d[1]) << 8;
    else
        return d[0] | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16;
}

template <int B>
void Put(uint8_t* d, uint32_t v) {
    d[0] = uint8_t(v);
    if constexpr (B >= 2) d[1] = uint8_t(v >> 8);
    if constexpr (B == 3) d[2] = uint8_t(v >> 16);
}

// A source pixel of the row, 0 outside its picture or the RAM.
template <int B>
uint32_t Source(const Row& r, int64_t i) {
    return i < r.usable ? Get<B>(r.at + i * B) : 0;
}

// The code's four bits are its truth table: bit 3 where S0 and S1 are both
// set, bit 2 where only S0 is, bit 1 where only S1 is, bit 0 where neither.
uint32_t Raster(int code, uint32_t s0, uint32_t s1) {
    const uint32_t both = (code & 8) ? ~0u : 0, only0 = (code & 4) ? ~0u : 0;
    const uint32_t only1 = (code & 2) ? ~0u : 0, neither = (code & 1) ? ~0u : 0;
    return (both & s0 & s1) | (only0 & s0 & ~s1) | (only1 & ~s0 & s1) | (neither & ~s0 & ~s1);
}

struct Job {
    int operation;
    int rop;
    uint32_t alpha;  // 0 to 32
    uint32_t foreground, background;
    Area s0, s1, dest;
    int64_t width, height;
};

// Each channel of the pixel format blended on its own, (S0 x alpha + S1 x
// (32 - alpha)) / 32 truncated.
template <int B>
uint32_t Blend(uint32_t s0, uint32_t s1, uint32_t alpha) {
    if constexpr (B == 2) {
        // Green moved to the upper half leaves every 5-6-5 channel room to
        // grow by the 5 bits of alpha without reaching its neighbour, so
        // one multiply per source blends all three at once, truncated the
        // same as channel by channel.
        constexpr uint32_t kSpread = 0x07E0F81Fu;
        const uint32_t a = (s0 | s0 << 16) & kSpread, b = (s1 | s1 << 16) & kSpread;
        const uint32_t v = ((a * alpha + b * (32 - alpha)) >> 5) & kSpread;
        return (v | v >> 16) & 0xFFFF;
    }
    // 3-3-2 and 8-8-8, channel by channel.
    constexpr int kShift[3] = {B == 1 ? 5 : 16, B == 1 ? 2 : 8, 0};
    constexpr uint32_t kMask[3] = {B == 1 ? 0x7u : 0xFFu, B == 1 ? 0x7u : 0xFFu,
                                   B == 1 ? 0x3u : 0xFFu};
    uint32_t v = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t a = (s0 >> kShift[c]) & kMask[c], b = (s1 >> kShift[c]) & kMask[c];
        v |= ((a * alpha + b * (32 - alpha)) >> 5) << kShift[c];
    }
    return v;
}

bool Overlaps(const Row& a, const Row& b, int bpp) {
    if (a.usable <= 0 || b.usable <= 0) return false;
    return a.at < b.at + b.usable * bpp && b.at < a.at + a.usable * bpp;
}

// Runs pixel(s0, s1, i, value) for every pixel of every row of the window;
// it returns whether the pixel is written. Where a row's destination shares
// bytes with one of its sources, the sources are all read before the row
// is written, so an area copied onto itself still reads the original pixels.
template <int B, typename Pixel>
void Each_Row(DisplayRam& ram, const Job& job, int64_t s0_count, Pixel pixel) {
    std::vector<uint32_t> values;
    std::vector<uint8_t> keep;
    for (int64_t row = 0; row < job.height; ++row) {
        const Row out = Row_Of(ram, job.dest, row, job.width, B);
        if (out.usable <= 0) continue;
        const Row s0 = Row_Of(ram, job.s0, row, s0_count, B);
        const Row s1 = Row_Of(ram, job.s1, row, job.width, B);
        uint32_t v = 0;
        if (!Overlaps(out, s0, B) && !Overlaps(out, s1, B)) {
            for (int64_t i = 0; i < out.usable; ++i)
                if (pixel(s0, s1, i, v)) Put<B>(out.at + i * B, v);
            continue;
        }
        values.resize(size_t(out.usable));
        keep.resize(size_t(out.usable));
        for (int64_t i = 0; i < out.usable; ++i)
            keep[size_t(i)] = pixel(s0, s1, i, values[size_t(i)]);
        for (int64_t i = 0; i < out.usable; ++i)
            if (keep[size_t(i)]) Put<B>(out.at + i * B, values[size_t(i)]);
    }
}

// The pixel functions take the job's values by copy: pixels are stored
// through byte pointers, which could alias the job, so a reference would be
// read again after every store.
template <int B>
void Run_Rows(DisplayRam& ram, const Job& j) {
    constexpr uint32_t kMask = B == 3 ? 0xFFFFFFu : (1u << (8 * B)) - 1;
    constexpr int64_t kBits = 8 * B;
    switch (j.operation) {
        case kRopCopy:
            Each_Row<B>(ram, j, j.width,
                        [rop = j.rop](const Row& s0, const Row& s1, int64_t i, uint32_t& v) {
                            v = Raster(rop, Source<B>(s0, i), Source<B>(s1, i)) & kMask;
                            return true;
                        });
            break;
        case kChromaKeyCopy:
            Each_Row<B>(ram, j, j.width,
                        [key = j.background](const Row& s0, const Row&, int64_t i, uint32_t& v) {
                            v = Source<B>(s0, i);
                            return v != key;
                        });
            break;
        case kExpansion:
        case kExpansionKeyed: {
            // Each S0 pixel carries kBits picture pixels.
            const bool keyed = j.operation == kExpansionKeyed;
            Each_Row<B>(ram, j, (j.width + kBits - 1) / kBits,
                        [fg = j.foreground, bg = j.background, keyed](const Row& s0, const Row&,
                                                                      int64_t i, uint32_t& v) {
                            const uint32_t word = Source<B>(s0, i / kBits);
                            const bool set = (word >> (kBits - 1 - i % kBits)) & 1;
                            v = set ? fg : bg;
                            return set || !keyed;
                        });
            break;
        }
        case kSolidFill:
            Each_Row<B>(ram, j, 0,
                        [fg = j.foreground](const Row&, const Row&, int64_t, uint32_t& v) {
                            v = fg;
                            return true;
                        });
            break;
        case kAlphaBlend:
            Each_Row<B>(ram, j, j.width,
                        [alpha = j.alpha](const Row& s0, const Row& s1, int64_t i, uint32_t& v) {
                            v = Blend<B>(Source<B>(s0, i), Source<B>(s1, i), alpha);
                            return true;
                        });
            break;
        default:
            break;
    }
}

}  // namespace

void Run_Block_Transfer(SimulatedBoard& board, std::span<const uint8_t> block) {
    if (block.size() < 47) return;
    const BlockReader r{block};
    Store_Registers(board, r);
    const int operation = block[0];
    if (operation < kRopCopy || operation > kAlphaBlend) return;

    const int depth = board.canvas_depth();
    Job job{operation,
            block[34] & 0x0F,
            std::min<uint32_t>(block[39], 32),
            board.foreground(),
            board.background(),
            Area_At(r, 1, depth),
            Area_At(r, 12, depth),
            Area_At(r, 23, depth),
            r.u16(35),
            r.u16(37)};
    switch (Bytes_Per_Pixel(depth)) {
        case 1:
            Run_Rows<1>(board.ram(), job);
            break;
        case 2:
            Run_Rows<2>(board.ram(), job);
            break;
        default:
            Run_Rows<3>(board.ram(), job);
            break;
    }
}

}  // namespace zq::sim
