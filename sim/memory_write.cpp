// The memory write behind requests 0x40, 0x43, 0x41 and 0x10: the active
// window, the graphic cursor, then bulk pixels in canvas format written from
// the cursor row by row through the active window.
#include <memory>

#include "link/requests.h"
#include "sim/block_reader.h"
#include "sim/board.h"

namespace zq::sim {

namespace {

// The bulk data may arrive in pieces that split a pixel; the writer keeps
// its place and any partial pixel between them.
struct MemoryWriter {
    SimulatedBoard* board;
    Picture canvas;
    Rect window;
    int32_t x, y;
    int bytes_per_pixel;
    uint32_t partial = 0;
    int partial_bytes = 0;

    int write(const uint8_t* data, int n) {
        for (int i = 0; i < n; ++i) {
            partial |= uint32_t(data[i]) << (8 * partial_bytes);
            if (++partial_bytes < bytes_per_pixel) continue;
            board->put_pixel(canvas, window, x, y, partial);
            partial = 0;
            partial_bytes = 0;
            if (++x >= window.x + window.w) {
                x = window.x;
                ++y;
            }
        }
        board->set_reg16(reg::kGraphicCursorX, uint32_t(x));
        board->set_reg16(reg::kGraphicCursorY, uint32_t(y));
        if (board->on_display_changed) board->on_display_changed();
        return n;
    }
};

}  // namespace

void Run_Memory_Write(SimulatedBoard& board, int code, std::span<const uint8_t> b) {
    const BlockReader r{b};
    switch (code) {
        case req::kMpuWindow:
            board.set_active_window(int32_t(r.u16(0)), int32_t(r.u16(2)), int32_t(r.u16(4)),
                                    int32_t(r.u16(6)));
            break;
        case req::kMpuCursor:
            board.set_reg16(reg::kGraphicCursorX, r.u16(0));
            board.set_reg16(reg::kGraphicCursorY, r.u16(2));
            break;
        case req::kMpuWriteData: {
            const Picture canvas = board.canvas();
            auto writer = std::make_shared<MemoryWriter>(MemoryWriter{
                &board, canvas, board.active_window(), int32_t(board.reg16(reg::kGraphicCursorX)),
                int32_t(board.reg16(reg::kGraphicCursorY)), Bytes_Per_Pixel(canvas.depth)});
            board.bulk_out_sink = [writer](const uint8_t* d, int n) { return writer->write(d, n); };
            break;
        }
        default:
            break;  // 0x41 only opens the memory port
    }
}

}  // namespace zq::sim
