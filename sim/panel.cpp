#include "sim/panel.h"

namespace zq::sim {

namespace {

void Blit(const SimulatedBoard& board, PanelImage& out, const Picture& src, int32_t src_x,
          int32_t src_y, int32_t w, int32_t h, int32_t dst_x, int32_t dst_y) {
    for (int32_t y = 0; y < h; ++y) {
        const int32_t py = dst_y + y;
        if (py < 0 || py >= out.height) continue;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t px = dst_x + x;
            if (px < 0 || px >= out.width) continue;
            const uint32_t v = board.get_pixel(src, src_x + x, src_y + y);
            out.rgb[size_t(py) * out.width + px] = SimulatedBoard::To_Rgb888(v, src.depth);
        }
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
