// Erasing, programming and verifying the board's serial flash over the
// bridge link, with no widget: the flash window drives it with its buttons
// and the command line drives it headless. Progress, "let events run" and
// each step's result go out through callbacks; the engine holds the tool
// state (chosen size, image, whether Auto may go on).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/flash_image.h"

namespace zq {
class BridgeLink;
}

namespace zq::flash {

struct SizeInfo {
    const char* caption;  // the size button's caption
    uint32_t rom_size;    // bytes
    bool large;           // 32-bit addressing: requests 0x33, 0x29, 0x28
};
inline constexpr int kSizeCount = 5;
inline constexpr std::array<SizeInfo, kSizeCount> kSizes = {{
    {"32Mb (4MB)", 4194304u, false},
    {"64Mb (8MB)", 8388608u, false},
    {"128Mb (16MB)", 16777216u, false},
    {"256Mb (32MB)", 33554432u, true},
    {"512Mb (64MB)", 67108864u, true},
}};

// How long an erase may stay busy, per size, in milliseconds.
using EraseTimeouts = std::array<int, kSizeCount>;
inline constexpr EraseTimeouts kEraseTimeouts = {50000, 80000, 200000, 400000, 600000};

// Programming keeps 256-byte pieces: the chip takes a page at a time and
// the bridge buffers one piece, so larger writes would gain almost nothing
// and could overrun it.
inline constexpr int kProgramPiece = 256;
// Reads after the leading byte ask for the bytes still expected, up to this
// many at once: the bridge sends the same packets either way, and a
// transfer per 64-byte packet pays a host round trip each. A bridge that
// needs smaller reads gets them with --read-piece.
inline constexpr int kReadPiece = 16384;
inline constexpr int kMinReadPiece = 64;
// A read piece the bridge can take: 64 to 16384, a multiple of 64.
bool Is_Read_Piece(uint64_t bytes);

// Read is the read-back alone (to a file), which the window never runs.
enum class Step { Erase, Program, Verify, Read };
const char* Step_Name(Step step);  // "Erase", "Program", "Verify", "Read"

enum class Outcome {
    Complete,
    Failed,     // a transfer failed or verify found a difference
    TimedOut,   // the erase stayed busy, or one of its control transfers failed
    Refused,    // not started: no size, no image, or another step running
    Cancelled,  // stopped by Cancel()
};

struct StepResult {
    Step step = Step::Erase;
    Outcome outcome = Outcome::Refused;
    // For the user: why it was refused or failed, or where verify differed.
    std::string detail;
    // Verify: the first byte that differed (mismatch true), or where a
    // read failed (mismatch false, transfer_failed true).
    bool mismatch = false;
    bool transfer_failed = false;
    uint64_t address = 0;
    uint8_t expected = 0;
    uint8_t read = 0;
    // Complete: bytes moved and the time the step took.
    uint64_t bytes = 0;
    double seconds = 0;
};

// The status line texts of the flash window: "Complete", "Fail!!",
// "TimeOut!!"; empty for a refused step.
const char* Status_Text(Outcome outcome);
// "0.42 s, 2.38 MB/s" for a completed step (the time alone for an erase).
std::string Timing_Text(const StepResult& result);
// "at 0x00001234: expected 0x5a, read 0x5b" or the failing read's place.
std::string Failure_Text(const StepResult& result);

// Where a running step stands, for its detail line: "1.2 of 3.0 MiB,
// 1.1 MB/s, 2 s left" (KiB below one MiB); rate and time left only once
// some time has passed.
std::string Progress_Text(uint64_t done, uint64_t total, double seconds);

// An unsigned decimal number: leading blanks skipped, parsing stops at the
// first non-digit (so "" and "0x100" give 0). A number beyond 32 bits is
// held at 4294967295 rather than wrapping to a low address.
uint32_t Parse_Start_Address(std::string_view text);

enum class SizeCheck { NoImage, Exceeds, Fits };

struct Callbacks {
    // A step begins its transfers (the window shows "Erasing...", resets a gauge).
    std::function<void(Step step, uint64_t total)> started;
    // After every piece: bytes done of the total.
    std::function<void(Step step, uint64_t done, uint64_t total)> progress;
    // Lets the user interface handle pending events; called after every
    // transfer piece and every erase poll.
    std::function<void()> let_events_run;
    std::function<void(const StepResult& result)> finished;
};

class FlashEngine {
public:
    explicit FlashEngine(BridgeLink& link, EraseTimeouts erase_timeouts = kEraseTimeouts);

    // The largest read after the leading byte (Is_Read_Piece); Set_Read_Piece
    // refuses any other size and keeps the one it has.
    bool Set_Read_Piece(int bytes);
    int read_piece() const { return read_piece_; }
    // Seconds on the clock the steps are timed by, and the erase time-out
    // runs on: a steady clock unless set (a modelled bench sets its own).
    void set_clock(std::function<double()> seconds) { clock_ = std::move(seconds); }

    void set_callbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
    // How long each size's erase may stay busy (tests shorten it).
    void set_erase_timeouts(const EraseTimeouts& timeouts) { erase_timeouts_ = timeouts; }

    // --- tool state ----------------------------------------------------------
    uint32_t rom_size = 0;    // 0 until a size is chosen
    uint32_t image_size = 0;  // 0 until a load; kFailedImageSize after a failed one
    std::vector<uint8_t> image_data;
    uint8_t flash_step_ok = 0;
    int size_index() const { return size_index_; }  // -1 until chosen
    // An image that Program and Verify can send and compare.
    bool image_usable() const;

    // Sets rom_size; false (nothing changed) for an index out of range.
    // Like Take_Image, never called while a step runs: whoever runs the
    // steps decides that (the bridge session in the windows).
    bool Choose_Size(int index);
    // Takes a load's result: on success the image, on an open failure only
    // the failure value (the old bytes stay, though no step uses them);
    // then run Check_Size.
    void Take_Image(LoadedImage&& image);
    // Sets flash_step_ok: 1 when the image fits, 0 when it does not; no
    // change when there is no image.
    SizeCheck Check_Size();
    // Whether the image written from start_address ends inside the chosen
    // size, counted without a 32-bit wrap (a real chip wraps the address and
    // the last pieces overwrite its start). True with no size chosen or no
    // usable image: there is nothing to judge.
    bool Fits_From(uint32_t start_address) const;

    // --- steps ------------------------------------------------------------------
    // Each reports its result through finished and returns it; Program and
    // Verify with no image loaded only return a refused result. One runs at
    // a time: the caller never starts one from the events a step lets run.
    StepResult Erase(uint8_t chip_select);
    StepResult Program(uint32_t start_address);
    StepResult Verify(uint32_t start_address);
    // Erase, Program and, if verify, Verify, each only while flash_step_ok
    // is 1 (cleared before each). Returns the last step run's result; a
    // refused result when none ran.
    StepResult Auto(uint8_t chip_select, uint32_t start_address, bool verify);

    // Without erasing or writing: the chip is selected as Erase selects it,
    // then read back as Verify reads it. Read_Alone fills out with length
    // bytes from start_address (out is left empty unless the whole read
    // came); Verify_Alone compares the loaded image.
    StepResult Read_Alone(uint8_t chip_select, uint32_t start_address, uint32_t length,
                          std::vector<uint8_t>& out);
    StepResult Verify_Alone(uint8_t chip_select, uint32_t start_address);

    // Stops a running step at its next piece or poll; safe from a signal
    // handler or another thread.
    void Cancel() { cancel_.store(true); }

private:
    StepResult Run_Erase(uint8_t chip_select);
    StepResult Run_Program(uint32_t start_address);
    StepResult Run_Verify(uint32_t start_address);
    // The chip select and erase set-up requests; the name of the one that
    // failed, or null when both went.
    const char* Select_Chip(uint8_t chip_select);
    // Asks for length bytes from start_address and hands each piece to
    // take, which returns false to stop (a difference found). Reports
    // progress, runs events, and answers cancels between pieces.
    StepResult Read_Pieces(
        StepResult r, uint32_t start_address, uint64_t length,
        const std::function<bool(const uint8_t* piece, int n, uint64_t done)>& take);
    StepResult Refuse(Step step, std::string why);
    StepResult Finish(StepResult result);
    void Let_Events_Run();
    void Begin();
    void Progress(Step step, uint64_t done, uint64_t total);
    bool Cancelled() const { return cancel_.load(); }

    BridgeLink& link_;
    EraseTimeouts erase_timeouts_;
    Callbacks callbacks_;
    double Now() const;

    int size_index_ = -1;
    int read_piece_ = kReadPiece;
    std::function<double()> clock_;
    std::atomic<bool> cancel_{false};
};

}  // namespace zq::flash
