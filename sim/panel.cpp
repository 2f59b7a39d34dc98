#include "sim/panel.h"

#include <algorithm>
#include <array>

namespace zq::sim {

namespace {

// The panel is recomposed after every request that changes what it shows,
// dragging a PIP included, so the colour widening of the 8- and 16-bit
// formats is looked up rather than worked out per pixel.
struct Rgb_Tables {
    std::array<uint32_t, 256> depth8{};
    std::vector<uint32_t> depth16 = std::vector<uint32_t>(65536);
    Rgb_Tables() {
        for (uint32_t v = 0; v < depth8.size(); ++v) depth8[v] = SimulatedBoard::To_Rgb888(v, 0);
        for (uint32_t v = 0; v < depth16.size(); ++v)
            depth16[v] = SimulatedBoard::To_Rgb888(v, 1);
    }
};

const Rgb_Tables& Tables() {
    static const Rgb_Tables tables;
    return tables;
}

// Widens n stored pixels of a depth into 0xRRGGBB.
void Widen_Row(const uint8_t* d, int depth, uint32_t* out, int32_t n) {
    switch (depth) {
        case 0: {
            const auto& t = Tables().depth8;
            for (int32_t i = 0; i < n; ++i) out[i] = t[d[i]];
            break;
        }
        case 1: {
            const uint32_t* t = Tables().depth16.data();
            for (int32_t i = 0; i < n; ++i, d += 2) out[i] = t[d[0] | (uint32_t(d[1]) << 8)];
            break;
        }
        default:
            for (int32_t i = 0; i < n; ++i, d += 3)
                out[i] = SimulatedBoard::To_Rgb888(
                    d[0] | (uint32_t(d[1]) << 8) | (uint32_t(d[2]) << 16), depth);
            break;
    }
}

// Pixels beyond the picture's width or the RAM show black, as the board
// reads them; pixels beyond the panel are dropped.
void Blit(const SimulatedBoard& board, PanelImage& out, const Picture& src, int32_t src_x,
          int32_t src_y, int32_t w, int32_t h, int32_t dst_x, int32_t dst_y) {
    const DisplayRam& ram = board.ram();
    const int64_t bpp = Bytes_Per_Pixel(src.depth);
    const int64_t x_begin = std::max<int64_t>(0, -int64_t(dst_x));
    const int64_t x_end = std::min<int64_t>(w, int64_t(out.width) - dst_x);
    if (x_begin >= x_end) return;
    for (int32_t y = 0; y < h; ++y) {
        const int64_t py = int64_t(dst_y) + y;
        if (py < 0 || py >= out.height) continue;
        // Panel column dst_x + x for each x of the window, from x_begin on.
        uint32_t* row = out.rgb.data() + size_t(py) * size_t(out.width) + (dst_x + x_begin);
        // The part of the row that reads real pixels: inside the picture's
        // width and inside the RAM.
        int64_t from = x_end, to = x_end;
        const int64_t sy = int64_t(src_y) + y;
        const int64_t base = int64_t(src.start) + sy * src.width * bpp;
        if (sy >= 0 && base < int64_t(ram.size())) {
            const int64_t in_ram = (int64_t(ram.size()) - base) / bpp;
            from = std::clamp<int64_t>(-int64_t(src_x), x_begin, x_end);
            to = std::clamp<int64_t>(std::min<int64_t>(src.width, in_ram) - src_x, from, x_end);
        }
        std::fill(row, row + (from - x_begin), 0u);
        if (to > from)
            Widen_Row(ram.data() + base + (src_x + from) * bpp, src.depth, row + (from - x_begin),
                      int32_t(to - from));
        std::fill(row + (to - x_begin), row + (x_end - x_begin), 0u);
    }
}

void Blit_Pip(const SimulatedBoard& board, PanelImage& out, int pip, int depth) {
    auto r16 = [&](uint8_t low) {
        return int32_t(board.pip_reg(pip, low) | (board.pip_reg(pip, uint8_t(low + 1)) << 8));
    };
    const uint32_t start = uint32_t(r16(reg::kPipImageStart)) |
                           (uint32_t(r16(reg::kPipImageStart + 2)) << 16);
    const Picture image{start, r16(reg::kPipImageWidth), depth};
    Blit(board, out, image, r16(reg::kPipImageX), r16(reg::kPipImageY),
         r16(reg::kPipWindowWidth), r16(reg::kPipWindowHeight), r16(reg::kPipDisplayX),
         r16(reg::kPipDisplayY));
}

}  // namespace

PanelImage Compose_Panel(const SimulatedBoard& board) {
    PanelImage out;
    out.width = board.panel_width();
    out.height = board.panel_height();
    out.rgb.assign(size_t(out.width) * out.height, 0);
    const int depth = (board.reg(reg::kMainWindowControl) >> 2) & 3;
    const Picture main{board.reg32(reg::kMainImageStart),
                       static_cast<int32_t>(board.reg16(reg::kMainImageWidth)), depth};
    Blit(board, out, main, static_cast<int32_t>(board.reg16(reg::kMainWindowX)),
         static_cast<int32_t>(board.reg16(reg::kMainWindowY)), out.width, out.height, 0, 0);
    const uint8_t control = board.reg(reg::kMainWindowControl);
    if (control & 0x40) Blit_Pip(board, out, 1, depth);
    if (control & 0x80) Blit_Pip(board, out, 0, depth);
    return out;
}

}  // namespace zq::sim
