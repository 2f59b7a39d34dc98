// The simulated evaluation board: the bridge's request handling in front of
// a model of the controller (register file, display RAM) and two serial
// flashes. It answers exactly what a real bridge must answer, and checks what
// a real bridge relies on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "sim/bench_time.h"
#include "sim/display_ram.h"
#include "sim/options.h"
#include "sim/registers.h"

namespace zq::sim {

int Bytes_Per_Pixel(int depth_code);  // 0 -> 1, 1 -> 2, anything else -> 3

// A picture in display RAM: start address, width in pixels, depth code.
struct Picture {
    uint32_t start = 0;
    int32_t width = 0;
    int depth = 1;
};

// A rectangle of pixels, inclusive of x, exclusive of x + w.
struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool contains(int32_t px, int32_t py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

class SerialFlash {
public:
    static constexpr uint32_t kSize = 64u << 20;
    static constexpr uint32_t kPage = 4096;
    uint8_t read(uint32_t address) const;
    // NOR flash: programming only clears bits.
    void program(uint32_t address, uint8_t value);
    // Runs of bytes, a page at a time; addresses wrap at the chip's end.
    void program(uint32_t address, const uint8_t* data, int n);
    void read(uint32_t address, uint8_t* out, int n) const;
    void erase();
    int32_t bad_bit_address = -1;  // that byte keeps bit 0 set
    bool four_byte_mode = false;

private:
    std::map<uint32_t, std::array<uint8_t, kPage>> pages_;
};

class SimulatedBoard {
public:
    explicit SimulatedBoard(Model model);

    Model model() const { return model_; }
    void reset();

    // --- controller registers ------------------------------------------
    // The PIP registers 0x2A..0x3B exist twice; bit 4 of 0x10 picks the bank.
    uint8_t reg(uint8_t number) const;
    void set_reg(uint8_t number, uint8_t value);
    uint32_t reg16(uint8_t low) const;
    uint32_t reg32(uint8_t low) const;
    void set_reg16(uint8_t low, uint32_t value);
    void set_reg32(uint8_t low, uint32_t value);
    uint8_t pip_reg(int pip, uint8_t number) const;  // a bank read without selecting it

    int canvas_depth() const { return reg(reg::kCanvasDepth) & 3; }
    int panel_width() const;
    int panel_height() const;
    Picture canvas() const;
    Rect active_window() const;
    // Colour registers hold 8-bit R, G, B; packed values follow the canvas depth.
    uint32_t foreground() const;
    uint32_t background() const;
    void set_foreground(uint32_t packed);
    void set_background(uint32_t packed);
    void set_active_window(int32_t x, int32_t y, int32_t w, int32_t h);

    // --- display RAM ------------------------------------------------------
    // Handing out the RAM for writing counts as a change of it.
    DisplayRam& ram() {
        ++ram_generation_;
        return ram_;
    }
    const DisplayRam& ram() const { return ram_; }
    // Moves on with every change of display RAM (or chance of one), so the
    // panel can tell a moved window over the same pixels from new pixels.
    uint64_t ram_generation() const { return ram_generation_; }
    // Pixels outside the picture's width, outside the clip or outside the
    // RAM are dropped.
    void put_pixel(const Picture& p, const Rect& clip, int32_t x, int32_t y, uint32_t value);
    uint32_t get_pixel(const Picture& p, int32_t x, int32_t y) const;
    // The part of r that can hold pixels of p: inside its width and above
    // the end of the RAM. Loops over a window go through this, so a window
    // of 65535 x 65535 costs what the RAM holds, not four billion drops.
    Rect writable_part(const Picture& p, const Rect& r) const;
    // 24-bit 0xRRGGBB of a pixel value, widening by copying high bits down.
    static uint32_t To_Rgb888(uint32_t value, int depth);
    static uint32_t Pack(int depth, uint8_t r, uint8_t g, uint8_t b);

    // --- flashes ----------------------------------------------------------
    SerialFlash& flash(int cs) { return flash_[cs & 1]; }
    int chip_select = 1;

    // --- requests ---------------------------------------------------------
    // Each returns the library-style result: bytes transferred, or a
    // negative error with why() set.
    int control_out(int request, const uint8_t* data, int len);
    int control_in(int request, uint8_t* data, int len);
    int bulk_out(uint8_t* data, int len);
    int bulk_in(uint8_t* data, int len);
    const std::string& why() const { return why_; }

    // The loaded block, kept until the next load.
    const std::vector<uint8_t>& block() const { return block_; }
    // Requests the board was asked to run, in order (code and block length).
    struct Executed {
        int code;
        int block_length;
    };
    std::vector<Executed> executed;

    // The board's own clock in milliseconds, advanced by status requests.
    // Under a host profile the bench's clock takes its place: an erase then
    // lasts erase_ms of that clock from its request.
    uint64_t clock_ms = 0;
    int erase_ms = 1500;
    bool erase_hang = false;
    const BenchTime* bench = nullptr;  // the bus's clock; null: none
    PageClock pages;                   // page programming, charged by the bus

    // Called after any request that changed display RAM or the view.
    std::function<void()> on_display_changed;
    // Held by the bus around each transfer the board serves, and by a
    // reader on another thread (the panel window) while it reads.
    mutable std::recursive_mutex access;

private:
    int fail(int code, std::string why);
    bool On_Bench_Clock() const { return bench && bench->profiled(); }
    int execute(int code);
    // The sequences that span transfers: an MPU write or text request owes
    // its bulk data, a flash program owes its pieces, an erase its polls.
    // A request of another kind that comes between is remembered, and the
    // owner's next piece or poll is then refused. A sequence that simply
    // stops owes nothing.
    void Note_Request(int code);
    int Broken_Sequence(const char* what);
    int sequence_code_ = 0;       // the request that began it; 0: none
    int sequence_intruder_ = -1;  // what came between; -1: nothing

    Model model_;
    std::array<uint8_t, 256> regs_{};
    std::array<std::array<uint8_t, 18>, 2> pip_bank_{};
    DisplayRam ram_;
    uint64_t ram_generation_ = 0;
    std::array<SerialFlash, 2> flash_;
    std::vector<uint8_t> block_;
    bool block_loaded_ = false;
    std::vector<uint8_t> reply_;
    std::string why_;

public:
    // Bulk-out data goes to whatever the last execute request set up.
    std::function<int(const uint8_t*, int)> bulk_out_sink;
    std::function<int(uint8_t*, int)> bulk_in_source;
    uint64_t erase_ends_at = 0;
    double erase_ends_at_us = 0;  // under a host profile
    bool erasing = false;
};

// Engines of requests that draw or move pixels; each lives in its own file.
void Run_Geometry(SimulatedBoard& board, std::span<const uint8_t> block);
void Run_Dma(SimulatedBoard& board, std::span<const uint8_t> block);
// 0x40, 0x43, 0x41 and 0x10; 0x10 readies the bulk pipe for the pixels.
void Run_Memory_Write(SimulatedBoard& board, int code, std::span<const uint8_t> block);
void Run_Block_Transfer(SimulatedBoard& board, std::span<const uint8_t> block);
void Run_Pip(SimulatedBoard& board, std::span<const uint8_t> block);

}  // namespace zq::sim
