/*
 * Turns the simulated board's registers and display RAM into the RGB picture on the panel.
 * Panel_Layout first freezes the registers into a PanelLayout; Compose_Panel_Area then blits the
 * main window and both PIPs from RAM, clipped to one rectangle, and Compose_Panel does that for
 * the whole panel. To refresh an existing image, take a new layout, compare it with the old one
 * through Changed_Areas and compose each returned rectangle again with the new layout.
 */
#include "sim/panel.h"

#include <algorithm>
#include <array>

namespace zq::sim {

namespace {

// The panel is recomposed after every request that changes what it shows,
// dragging a PIP included, so the colour widening of the 8- and 16-bit
// formats is looked up rather than worked out per pixel.
struct RgbTables {
    std::array<uint32_t, 256> depth8{};
    std::vector<uint32_t> depth16 = std::vector<uint32_t>(65536);
    RgbTables() {
        for (uint32_t v = 0; v < depth8.size(); ++v) depth8[v] = SimulatedBoard::To_Rgb888(v, 0);
        for (uint32_t v = 0; v < depth16.size(); ++v) depth16[v] = SimulatedBoard::To_Rgb888(v, 1);
    }
};

// Built on first use and shared from then on; a local static is initialised once even when several
// threads arrive together.
const RgbTables& Tables() {
    static const RgbTables tables;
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
            // The low byte comes first: bytes 0x34 0x12 look up entry 0x1234.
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
// reads them; pixels beyond the panel or outside area are left alone.
void Blit(const SimulatedBoard& board, PanelImage& out, const Picture& src, int32_t src_x,
          int32_t src_y, int32_t w, int32_t h, int32_t dst_x, int32_t dst_y, const Rect& area) {
    const DisplayRam& ram = board.ram();
    const int64_t bpp = Bytes_Per_Pixel(src.depth);
    const int64_t area_right = std::min<int64_t>(out.width, int64_t(area.x) + area.w);
    const int64_t area_bottom = std::min<int64_t>(out.height, int64_t(area.y) + area.h);
    // x and y count from the window's own corner. A window 100 wide at dst_x 790 on an 800-pixel
    // panel, with the area covering it all, keeps x 0 to 9.
    const int64_t x_begin = std::max<int64_t>({0, -int64_t(dst_x), int64_t(area.x) - dst_x});
    const int64_t x_end = std::min<int64_t>(w, area_right - dst_x);
    // The clamps below need x_begin <= x_end, and a reversed range would give the fills a negative
    // length.
    if (x_begin >= x_end) return;
    const int64_t y_begin = std::max<int64_t>({0, -int64_t(dst_y), int64_t(area.y) - dst_y});
    const int64_t y_end = std::min<int64_t>(h, area_bottom - dst_y);
    for (int64_t y = y_begin; y < y_end; ++y) {
        const int64_t py = int64_t(dst_y) + y;
        // Panel column dst_x + x for each x of the window, from x_begin on.
        uint32_t* row = out.rgb.data() + size_t(py) * size_t(out.width) + (dst_x + x_begin);
        // The part of the row that reads real pixels: inside the picture's
        // width and inside the RAM.
        int64_t from = x_end, to = x_end;
        const int64_t sy = int64_t(src_y) + y;
        // Needs 64 bits: row 65535 of a picture 65535 pixels wide at 3 bytes each starts near byte
        // 12.9 billion.
        const int64_t base = int64_t(src.start) + sy * src.width * bpp;
        // A row above the picture or starting past the RAM keeps from = to = x_end, so the first
        // fill blackens the whole row.
        if (sy >= 0 && base < int64_t(ram.size())) {
            // Rounds down to whole pixels, so one cut by the end of the RAM counts as outside.
            const int64_t in_ram = (int64_t(ram.size()) - base) / bpp;
            from = std::clamp<int64_t>(-int64_t(src_x), x_begin, x_end);
            // With a picture 1024 wide, src_x 1000 and w 100, to becomes 24 and the other 76
            // columns go black. The lower bound from keeps the middle part from having a negative
            // length.
            to = std::clamp<int64_t>(std::min<int64_t>(src.width, in_ram) - src_x, from, x_end);
        }
        std::fill(row, row + (from - x_begin), 0u);
        if (to > from)
            Widen_Row(ram.data() + base + (src_x + from) * bpp, src.depth, row + (from - x_begin),
                      int32_t(to - from));
        std::fill(row + (to - x_begin), row + (x_end - x_begin), 0u);
    }
}

// The on flag is passed in because it sits in the main window control register, not in the PIP's
// bank.
PipLayout Pip_Layout(const SimulatedBoard& board, int pip, bool on) {
    auto r16 = [&](uint8_t low) {
        return int32_t(board.pip_reg(pip, low) | (board.pip_reg(pip, uint8_t(low + 1)) << 8));
    };
    PipLayout p;
    p.on = on;
    p.image_start =
        uint32_t(r16(reg::kPipImageStart)) | (uint32_t(r16(reg::kPipImageStart + 2)) << 16);
    p.image_width = r16(reg::kPipImageWidth);
    p.image_x = r16(reg::kPipImageX);
    p.image_y = r16(reg::kPipImageY);
    p.display_x = r16(reg::kPipDisplayX);
    p.display_y = r16(reg::kPipDisplayY);
    p.width = r16(reg::kPipWindowWidth);
    p.height = r16(reg::kPipWindowHeight);
    return p;
}

void Blit_Pip(const SimulatedBoard& board, PanelImage& out, const PipLayout& p, int depth,
              const Rect& area) {
    if (!p.on) return;
    Blit(board, out, Picture{p.image_start, p.image_width, depth}, p.image_x, p.image_y, p.width,
         p.height, p.display_x, p.display_y, area);
}

// The panel pixels a PIP covers; empty when it is off or off the panel.
Rect Pip_Place(const PanelLayout& l, const PipLayout& p) {
    if (!p.on) return {};
    const int32_t x0 = std::clamp(p.display_x, 0, l.width);
    const int32_t y0 = std::clamp(p.display_y, 0, l.height);
    // The lower bound x0 keeps the width from going negative: on an 800-pixel panel a PIP at 700,
    // 200 wide, gives 700 to 800, and one at 900 gives 800 to 800, which is empty.
    const int32_t x1 = int32_t(std::clamp<int64_t>(int64_t(p.display_x) + p.width, x0, l.width));
    const int32_t y1 = int32_t(std::clamp<int64_t>(int64_t(p.display_y) + p.height, y0, l.height));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The result can cover pixels that lie in neither rectangle, and so reach a third one.
Rect Bounding(const Rect& a, const Rect& b) {
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int32_t x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

PanelLayout Panel_Layout(const SimulatedBoard& board) {
    PanelLayout l;
    l.width = board.panel_width();
    l.height = board.panel_height();
    const uint8_t control = board.reg(reg::kMainWindowControl);
    // Control 0x84, for example, means depth 1 with PIP 1 on and PIP 2 off.
    l.depth = (control >> 2) & 3;
    l.main_start = board.reg32(reg::kMainImageStart);
    l.main_width = static_cast<int32_t>(board.reg16(reg::kMainImageWidth));
    l.main_x = static_cast<int32_t>(board.reg16(reg::kMainWindowX));
    l.main_y = static_cast<int32_t>(board.reg16(reg::kMainWindowY));
    l.pip[0] = Pip_Layout(board, 0, control & 0x80);
    l.pip[1] = Pip_Layout(board, 1, control & 0x40);
    l.ram_generation = board.ram_generation();
    return l;
}

void Compose_Panel_Area(const SimulatedBoard& board, const PanelLayout& l, PanelImage& out,
                        const Rect& area) {
    const Picture main{l.main_start, l.main_width, l.depth};
    // The main window writes every pixel of the area, black where it has no data, which wipes what
    // a moved PIP left behind. It must therefore come first, and PIP 1 last to end up on top.
    Blit(board, out, main, l.main_x, l.main_y, out.width, out.height, 0, 0, area);
    Blit_Pip(board, out, l.pip[1], l.depth, area);
    Blit_Pip(board, out, l.pip[0], l.depth, area);
}

PanelImage Compose_Panel(const SimulatedBoard& board) {
    const PanelLayout layout = Panel_Layout(board);
    PanelImage out;
    out.width = layout.width;
    out.height = layout.height;
    out.rgb.assign(size_t(out.width) * out.height, 0);
    Compose_Panel_Area(board, layout, out, Rect{0, 0, out.width, out.height});
    return out;
}

std::vector<Rect> Changed_Areas(const PanelLayout& before, const PanelLayout& after) {
    if (before == after) return {};
    PanelLayout same_pips = before;
    // With the PIPs made equal, whatever still differs is the size, the depth, the main window or
    // the RAM generation, and each of those can alter any pixel.
    same_pips.pip = after.pip;
    if (same_pips != after) return {Rect{0, 0, after.width, after.height}};
    std::vector<Rect> areas;
    auto add = [&areas](Rect r) {
        if (r.w <= 0 || r.h <= 0) return;
        // Merged until it overlaps nothing left, so no pixel is composed twice.
        for (size_t i = 0; i < areas.size();) {
            if (Overlap(areas[i], r)) {
                r = Bounding(areas[i], r);
                areas.erase(areas.begin() + std::ptrdiff_t(i));
                // The grown rectangle may now reach areas already passed, so the search starts
                // over; it ends because each merge removes one area.
                i = 0;
            } else {
                ++i;
            }
        }
        areas.push_back(r);
    };
    for (size_t i = 0; i < before.pip.size(); ++i) {
        if (before.pip[i] == after.pip[i]) continue;
        // Both places are needed: the old one to uncover what lay beneath, the new one to show the
        // PIP. A PIP 100 wide moved from x 10 to x 30 in the same rows merges into one area at x
        // 10, 120 wide. A PIP that is off adds nothing.
        add(Pip_Place(before, before.pip[i]));
        add(Pip_Place(after, after.pip[i]));
    }
    return areas;
}

}  // namespace zq::sim
