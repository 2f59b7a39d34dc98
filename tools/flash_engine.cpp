/*
 * Drives a serial flash through erase, program and read-back, using control requests and bulk
 * transfers on one bridge link. The public steps clear the cancel flag and enter the Run_ methods,
 * which fill the link's shared transfer buffer just before loading it. Results leave through
 * Finish, except for the few refusals that are only returned. Program and Verify send no chip
 * select, so the one made by an earlier erase stands. flash_step_ok links the steps: Check_Size
 * sets it, Auto clears it before each step, and only a step that completes sets it again.
 */
#include "tools/flash_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "link/block_bytes.h"
#include "link/bridge_link.h"
#include "link/requests.h"

namespace zq::flash {

namespace {

// A steady clock keeps changes of the wall clock out of time-outs and timings. Its zero point is
// arbitrary, so only differences between two readings mean anything.
double Steady_Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The digits are a minimum width filled with zeros, so 0x1100 at 8 digits gives 0x00001100 and a
// longer value is not cut. The longest 64-bit value takes 19 characters with prefix and
// terminator.
std::string Hex(uint64_t v, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(v));
    return text;
}

// A step that was cancelled between two pieces.
StepResult Stopped_At(StepResult r, uint64_t address, const char* what) {
    // The result comes in by value with its step already set, so only the outcome, place and text
    // are filled in here.
    r.outcome = Outcome::Cancelled;
    r.address = address;
    r.detail = std::string(what) + " was cancelled at " + Hex(address, 8) + ".";
    return r;
}

// A step whose request or transfer the bridge did not carry out.
StepResult Transfer_Failed(StepResult r, uint64_t address, std::string why) {
    r.outcome = Outcome::Failed;
    r.transfer_failed = true;
    r.address = address;
    r.detail = std::move(why);
    return r;
}

// "Writing 256 bytes at 0x00001100 failed (result -19)."
std::string Piece_Failed(const char* verb, int n, uint64_t address, int result) {
    return std::string(verb) + " " + std::to_string(n) + " bytes at " + Hex(address, 8) +
           " failed (result " + std::to_string(result) + ").";
}

StepResult Completed(StepResult r, uint64_t bytes, double seconds) {
    r.outcome = Outcome::Complete;
    r.bytes = bytes;
    r.seconds = seconds;
    return r;
}

}  // namespace

const char* Step_Name(Step step) {
    switch (step) {
        case Step::Erase:
            return "Erase";
        case Step::Program:
            return "Program";
        case Step::Verify:
            return "Verify";
        case Step::Read:
            return "Read";
    }
    return "";
}

const char* Status_Text(Outcome outcome) {
    switch (outcome) {
        case Outcome::Complete:
            return "Complete";
        case Outcome::Failed:
            return "Fail!!";
        case Outcome::TimedOut:
            return "TimeOut!!";
        case Outcome::Cancelled:
            return "Cancelled";
        case Outcome::Refused:
            return "";
    }
    return "";
}

std::string Timing_Text(const StepResult& r) {
    char text[64];
    // An erase reports no bytes, and a time of zero would divide by zero, so both show the time
    // alone. The rate counts millions of bytes: 1000000 bytes in 0.42 s gives 2.38 MB/s.
    if (r.bytes == 0 || r.seconds <= 0) {
        std::snprintf(text, sizeof text, "%.2f s", r.seconds);
    } else {
        std::snprintf(text, sizeof text, "%.2f s, %.2f MB/s", r.seconds,
                      static_cast<double>(r.bytes) / r.seconds / 1e6);
    }
    return text;
}

std::string Failure_Text(const StepResult& r) {
    // Run_Verify stores this same text in detail, so a difference reads alike whether taken from
    // there or built here.
    if (r.mismatch) {
        return "at " + Hex(r.address, 8) + ": expected " + Hex(r.expected, 2) + ", read " +
               Hex(r.read, 2);
    }
    return r.detail;
}

std::string Progress_Text(uint64_t done, uint64_t total, double seconds) {
    char text[96];
    constexpr double kMiB = 1024.0 * 1024.0;
    // The total alone picks the unit, so the line does not switch units while a step runs.
    if (total >= uint64_t(kMiB)) {
        std::snprintf(text, sizeof text, "%.1f of %.1f MiB", double(done) / kMiB,
                      double(total) / kMiB);
    } else {
        // Done rounds down and the total rounds up: 1280 of 3000 bytes shows as 1 of 3 KiB, and a
        // small image never shows a total of 0.
        std::snprintf(text, sizeof text, "%llu of %llu KiB",
                      static_cast<unsigned long long>(done / 1024),
                      static_cast<unsigned long long>((total + 1023) / 1024));
    }
    std::string out = text;
    // Without elapsed time or bytes there is no rate, and the division for the time left needs one
    // above zero.
    if (seconds <= 0 || done == 0) return out;
    const double rate = double(done) / seconds;  // bytes per second
    // With 1000000 of 3000000 bytes done in 2 s the rate is 500000 bytes per second and 4 s are
    // left. A done beyond the total counts as nothing left instead of wrapping the unsigned
    // difference.
    const double left = double(total > done ? total - done : 0) / rate;
    std::snprintf(text, sizeof text, ", %.1f MB/s, %.0f s left", rate / 1e6, std::ceil(left));
    return out + text;
}

uint32_t Parse_Start_Address(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + uint64_t(text[i] - '0');
        // Testing after each digit also keeps the 64-bit value from overflowing, since it is at
        // most 32 bits wide before the next multiplication.
        if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

FlashEngine::FlashEngine(BridgeLink& link, EraseTimeouts erase_timeouts)
    : link_(link), erase_timeouts_(erase_timeouts) {}

bool Is_Read_Piece(uint64_t bytes) {
    return bytes >= kMinReadPiece && bytes <= kReadPiece && bytes % kMinReadPiece == 0;
}

bool FlashEngine::Set_Read_Piece(int bytes) {
    if (bytes < 0 || !Is_Read_Piece(uint64_t(bytes))) return false;
    // Read_Pieces sizes its buffer from this value once and bounds each later read by it, so it
    // must not change while a read runs.
    read_piece_ = bytes;
    return true;
}

double FlashEngine::Now() const {
    return clock_ ? clock_() : Steady_Seconds();
}

bool FlashEngine::image_usable() const {
    // The length comparison also rejects a file that was too large, whose bytes were dropped while
    // its size was kept. The failure value is tested by itself because old bytes may still be held
    // then.
    return image_size != 0 && image_size != kFailedImageSize && image_data.size() == image_size;
}

bool FlashEngine::Choose_Size(int index) {
    if (index < 0 || index >= kSizeCount) return false;
    // The index and rom_size change together, but flash_step_ok does not: Check_Size has to run
    // afterwards to judge the image against the new size.
    size_index_ = index;
    rom_size = kSizes[size_t(index)].rom_size;
    return true;
}

void FlashEngine::Take_Image(LoadedImage&& image) {
    // The size is taken whatever the status, so a failed load replaces the old size even where the
    // old bytes stay.
    image_size = image.size;
    switch (image.status) {
        case LoadedImage::Status::Loaded:
            image_data = std::move(image.data);
            break;
        case LoadedImage::Status::TooLarge:
        case LoadedImage::Status::ReadFailed:
            // Nothing of this file is in memory, and an older image must not
            // pass for it.
            image_data.clear();
            image_data.shrink_to_fit();
            break;
        case LoadedImage::Status::CannotOpen:
            break;
    }
}

SizeCheck FlashEngine::Check_Size() {
    if (image_size == 0) return SizeCheck::NoImage;
    // Before a size is chosen rom_size is 0, so any loaded image exceeds it. The start address
    // plays no part here; Fits_From judges that.
    if (image_size > rom_size) {
        flash_step_ok = 0;
        return SizeCheck::Exceeds;
    }
    flash_step_ok = 1;
    return SizeCheck::Fits;
}

bool FlashEngine::Fits_From(uint32_t start_address) const {
    if (size_index_ < 0 || !image_usable()) return true;
    // On the 4194304-byte size, 256 bytes from 4194048 end exactly at the limit and fit, while 512
    // bytes from there do not.
    return uint64_t(start_address) + image_size <= rom_size;
}

void FlashEngine::Let_Events_Run() {
    if (callbacks_.let_events_run) callbacks_.let_events_run();
}

void FlashEngine::Begin() {
    // A Cancel pressed before this step is not meant for it.
    cancel_.store(false);
}

void FlashEngine::Progress(Step step, uint64_t done, uint64_t total) {
    if (callbacks_.progress) callbacks_.progress(step, done, total);
}

// Goes through Finish, so the finished callback hears of the refusal too. flash_step_ok stays as
// it was.
StepResult FlashEngine::Refuse(Step step, std::string why) {
    StepResult r;
    r.step = step;
    r.outcome = Outcome::Refused;
    r.detail = std::move(why);
    return Finish(std::move(r));
}

StepResult FlashEngine::Finish(StepResult result) {
    // Whatever the step's words for its failure, a lost board is its cause.
    const bool failed = result.outcome == Outcome::Failed || result.outcome == Outcome::TimedOut;
    // The search keeps the sentence from appearing twice when the step's own text already holds
    // it.
    if (failed && link_.board_left() &&
        result.detail.find("board left the bus") == std::string::npos)
        result.detail += " The board left the bus.";
    // The callback runs before the caller gets the result, and inside Auto it runs once for each
    // step that reaches this point.
    if (callbacks_.finished) callbacks_.finished(result);
    return result;
}

StepResult FlashEngine::Erase(uint8_t chip_select) {
    // The flag is cleared here and not in Run_Erase, so Auto clears it once for the whole chain
    // and a cancel that arrives between two of its steps still stops the next one.
    Begin();
    return Run_Erase(chip_select);
}

StepResult FlashEngine::Program(uint32_t start_address) {
    Begin();
    return Run_Program(start_address);
}

StepResult FlashEngine::Verify(uint32_t start_address) {
    Begin();
    return Run_Verify(start_address);
}

StepResult FlashEngine::Auto(uint8_t chip_select, uint32_t start_address, bool verify) {
    StepResult last;
    // A failed or cancelled step clears flash_step_ok though size and image
    // still fit: the user must be told that the size check is what is owed.
    const bool checked_before = size_index_ >= 0 && image_usable() && image_size <= rom_size;
    // The outcome keeps its default of Refused, and this result is returned without Finish, so the
    // finished callback is not called for it.
    last.detail = checked_before
                      ? "No step ran: choose the flash size again after a failed or cancelled step."
                      : "No step ran: choose a flash size and load an image that fits it.";
    Begin();
    if (flash_step_ok != 1) return last;
    // Clearing first means a step that ends without touching the flag, such as a refusal or a
    // failed verify, cannot pass for a success.
    flash_step_ok = 0;
    last = Run_Erase(chip_select);
    if (flash_step_ok != 1) return last;
    flash_step_ok = 0;
    last = Run_Program(start_address);
    // A successful run leaves the flag at 1, so Auto can be started again at once. After a failure
    // it stays 0 until Check_Size or a later successful step sets it.
    if (flash_step_ok != 1 || !verify) return last;
    flash_step_ok = 0;
    return Run_Verify(start_address);
}

// Callers must have checked that a size is chosen, because the index goes straight into the size
// table. The returned name is put into their message "The ... request failed.", and the first
// failure skips the requests after it.
const char* FlashEngine::Select_Chip(uint8_t chip_select) {
    const bool large = kSizes[size_t(size_index_)].large;
    // The chip select travels as a one-byte block, which has to be loaded before the request that
    // uses it.
    link_.transfer_buffer[0] = chip_select;
    link_.Load_Block(1, timeout::kDefault);
    if (link_.last_send_result < 0) return "chip select";
    link_.Send_Request(req::kFlashChipSelect, timeout::kDefault);
    if (link_.last_send_result < 0) return "chip select";
    link_.Send_Request(large ? req::kFlashEraseSetupLarge : req::kFlashEraseSetup, timeout::kLong);
    if (link_.last_send_result < 0) return "erase set-up";
    return nullptr;
}

StepResult FlashEngine::Run_Erase(uint8_t chip_select) {
    if (size_index_ < 0) return Refuse(Step::Erase, "Choose the flash size before erasing.");
    // Taken before the set-up requests, so their time counts towards both the time-out and the
    // reported duration.
    const double begun = Now();
    StepResult r;
    r.step = Step::Erase;

    // A set-up request that fails leaves the chip unerased; polling a
    // status that then reads "ready" would report an erase that never ran.
    const auto fail_setup = [&](const char* what) {
        flash_step_ok = 0;
        r.outcome = Outcome::TimedOut;
        r.transfer_failed = true;
        r.detail = std::string("The ") + what + " request failed.";
        return Finish(r);
    };
    if (const char* failed = Select_Chip(chip_select)) return fail_setup(failed);
    link_.Send_Request(req::kFlashChipErase, timeout::kLong);
    if (link_.last_send_result < 0) return fail_setup("chip erase");

    // An erase has no byte count, so the total is 0. The call comes only after the erase request
    // went out, so a failed set-up reports finished without started.
    if (callbacks_.started) callbacks_.started(Step::Erase, 0);
    // The table holds milliseconds and the clock seconds: 50000 for the smallest size puts the
    // deadline 50 s after the start.
    const double deadline = begun + erase_timeouts_[size_t(size_index_)] / 1000.0;
    uint8_t status = 1;
    bool transfer_failed = false;
    // The wait ends by a poll: one taken after the deadline decides, however
    // long the time between two polls was (a pause must not fail an erase
    // that has ended meanwhile).
    for (;;) {
        // The request asks for the status and the read-back fetches its one byte into the start of
        // the transfer buffer.
        link_.Send_Request(req::kFlashStatus, timeout::kDefault);
        const int got = link_.Read_Back(1, timeout::kDefault);
        // A failed poll ends the wait at once: its answer is "TimeOut!!"
        // whenever it comes, and polling a gone board would only stall.
        if (link_.last_send_result < 0 || got != 1) {
            transfer_failed = true;
            break;
        }
        status = link_.transfer_buffer[0];
        // Only bit 0 is looked at, and it is set while the chip is busy.
        if ((status & 1) == 0 || Now() >= deadline) break;
        Let_Events_Run();
        // A cancel only ends the polling. Nothing is sent to stop the chip, which is why the text
        // warns that it may still be erasing.
        if (Cancelled()) {
            flash_step_ok = 0;
            r.outcome = Outcome::Cancelled;
            char after[64];
            std::snprintf(after, sizeof after, "Erase cancelled after %.1f s. ", Now() - begun);
            r.detail = std::string(after) + "The chip may still be erasing.";
            return Finish(r);
        }
    }
    // Both cases count as timed out; transfer_failed tells a lost poll from a chip that stayed
    // busy.
    if (transfer_failed || (status & 1)) {
        flash_step_ok = 0;
        r.outcome = Outcome::TimedOut;
        r.transfer_failed = transfer_failed;
        r.detail = transfer_failed ? "The flash status could not be read."
                                   : "The flash stayed busy past the erase time-out.";
    } else {
        flash_step_ok = 1;
        r.outcome = Outcome::Complete;
    }
    // Set after a time-out as well as a success. The byte count stays 0, so Timing_Text shows the
    // time alone.
    r.seconds = Now() - begun;
    return Finish(r);
}

namespace {
// Called only for an image that cannot be used, so once the zero size and the failure value are
// ruled out, a file that was too large remains.
std::string No_Image_Reason(uint32_t image_size) {
    if (image_size == 0) return "Load an image file first.";
    if (image_size == kFailedImageSize) return "The image file could not be read; load it again.";
    return "The image file is larger than any flash and was not read.";
}

// With no image loaded Program and Verify stop before they start and tell
// no one: there is nothing to report until a file is chosen.
StepResult Not_Started(Step step) {
    StepResult r;
    r.step = step;
    r.outcome = Outcome::Refused;
    r.detail = No_Image_Reason(0);
    return r;
}
}  // namespace

StepResult FlashEngine::Run_Program(uint32_t start_address) {
    if (image_size == 0) return Not_Started(Step::Program);
    if (!image_usable()) return Refuse(Step::Program, No_Image_Reason(image_size));
    // Programming may run with no size chosen, and then uses the request for the smaller sizes.
    const bool large = size_index_ >= 0 && kSizes[size_t(size_index_)].large;
    const double begun = Now();
    StepResult r;
    r.step = Step::Program;
    const uint64_t total = image_size;
    if (callbacks_.started) callbacks_.started(Step::Program, total);

    // The address is summed in 64 bits, so a place past the 32-bit range is reported as it is and
    // not wrapped.
    const auto fail = [&](uint64_t offset, std::string why) {
        flash_step_ok = 0;
        return Finish(Transfer_Failed(r, uint64_t(start_address) + offset, std::move(why)));
    };
    Put_Be32(link_.transfer_buffer, start_address);
    link_.Load_Block(4, timeout::kDefault);
    // The request goes out only once the address was loaded; the test after it catches a failure
    // of either.
    if (link_.last_send_result >= 0)
        link_.Send_Request(large ? req::kFlashProgramLarge : req::kFlashProgram, timeout::kDefault);
    if (link_.last_send_result < 0) return fail(0, "The program request failed.");

    // An image of 600 bytes goes out as pieces of 256, 256 and 88 bytes.
    for (uint64_t done = 0; done < total;) {
        const int n = static_cast<int>(std::min<uint64_t>(kProgramPiece, total - done));
        link_.Bulk_Write(image_data.data() + done, n, timeout::kDefault);
        // A short write counts as a failure and is not resumed. The address reported is the start
        // of this piece; the pieces before it were already sent.
        if (link_.last_send_result != n) {
            return fail(done, Piece_Failed("Writing", n, uint64_t(start_address) + done,
                                           link_.last_send_result));
        }
        done += uint64_t(n);
        Progress(Step::Program, done, total);
        Let_Events_Run();
        // Tested after the piece is counted, so the address is the first one not sent. A cancel
        // that arrives during the last piece still ends the step as cancelled.
        if (Cancelled()) {
            flash_step_ok = 0;
            return Finish(Stopped_At(r, uint64_t(start_address) + done, "Programming"));
        }
    }
    flash_step_ok = 1;
    return Finish(Completed(r, total, Now() - begun));
}

StepResult FlashEngine::Run_Verify(uint32_t start_address) {
    if (image_size == 0) return Not_Started(Step::Verify);
    if (!image_usable()) return Refuse(Step::Verify, No_Image_Reason(image_size));
    StepResult r;
    r.step = Step::Verify;
    // A failed verify leaves flash_step_ok as it was: inside Auto it is
    // already 0.
    StepResult differs = r;
    // When the callback returns false, Read_Pieces hands back a result that knows nothing of the
    // difference, so the callback records it in differs, which replaces that result afterwards.
    r = Read_Pieces(r, start_address, image_size, [&](const uint8_t* piece, int n, uint64_t done) {
        const uint8_t* expected = image_data.data() + done;
        if (std::memcmp(piece, expected, size_t(n)) == 0) return true;
        // Runs only after the comparison found a difference, so the index is below n. With a start
        // of 0x1000, 0x4000 bytes done and index 5, the address is 0x5005.
        const auto at = std::mismatch(piece, piece + n, expected).first - piece;
        differs.outcome = Outcome::Failed;
        differs.mismatch = true;
        differs.address = uint64_t(start_address) + done + uint64_t(at);
        differs.expected = expected[at];
        differs.read = piece[at];
        differs.detail = Failure_Text(differs);
        return false;
    });
    if (differs.mismatch) r = differs;
    if (r.outcome == Outcome::Complete) flash_step_ok = 1;
    return Finish(r);
}

// Does not call Finish; the caller does that once it has settled the result. The pointer given to
// take is good only during the call, since the next read overwrites the buffer.
StepResult FlashEngine::Read_Pieces(
    StepResult r, uint32_t start_address, uint64_t total,
    const std::function<bool(const uint8_t* piece, int n, uint64_t done)>& take) {
    const bool large = size_index_ >= 0 && kSizes[size_t(size_index_)].large;
    const double begun = Now();
    if (callbacks_.started) callbacks_.started(r.step, total);
    const auto fail_read = [&](uint64_t offset, std::string why) {
        return Transfer_Failed(r, uint64_t(start_address) + offset, std::move(why));
    };
    Put_Be32(link_.transfer_buffer, start_address);
    Put_Be32(link_.transfer_buffer + 4, static_cast<uint32_t>(total));
    // The eight bytes are the start address followed by the length, both needed before the read
    // request.
    link_.Load_Block(8, timeout::kDefault);
    if (link_.last_send_result >= 0)
        link_.Send_Request(large ? req::kFlashReadLarge : req::kFlashRead, timeout::kDefault);
    if (link_.last_send_result < 0) return fail_read(0, "The read request failed.");

    std::vector<uint8_t> piece(static_cast<size_t>(read_piece_));
    // The bridge answers a read with one leading byte before the data.
    link_.Bulk_Read(piece.data(), 1, timeout::kDefault);
    if (link_.last_read_result != 1) return fail_read(0, "The flash read did not start.");

    // Each transfer asks for no more than the bytes still expected, so the
    // only short packet is the image's last and no transfer waits for bytes
    // the bridge will never send.
    for (uint64_t done = 0; done < total;) {
        // With the default piece, 40000 bytes are read as 16384, 16384 and 7232.
        const int n = static_cast<int>(std::min<uint64_t>(uint64_t(read_piece_), total - done));
        link_.Bulk_Read(piece.data(), n, timeout::kDefault);
        // Bytes that did not come are never compared: the buffer still
        // holds the previous piece.
        if (link_.last_read_result != n) {
            return fail_read(done, Piece_Failed("Reading", n, uint64_t(start_address) + done,
                                                link_.last_read_result));
        }
        // The outcome is still the default here, so a caller whose callback stops the read must
        // supply its own.
        if (!take(piece.data(), n, done)) return r;
        done += uint64_t(n);
        Progress(r.step, done, total);
        Let_Events_Run();
        if (Cancelled()) {
            // Only a cancel clears the flag here, and it does so for a read-back too, so Auto is
            // then refused until the size is checked again. A failed transfer leaves it alone.
            flash_step_ok = 0;
            return Stopped_At(r, uint64_t(start_address) + done,
                              r.step == Step::Verify ? "Verifying" : "Reading");
        }
    }
    return Completed(r, total, Now() - begun);
}

StepResult FlashEngine::Read_Alone(uint8_t chip_select, uint32_t start_address, uint32_t length,
                                   std::vector<uint8_t>& out) {
    // Emptied before the refusals, so a caller never finds the bytes of an earlier read in it.
    out.clear();
    if (size_index_ < 0) return Refuse(Step::Read, "Choose the flash size before reading.");
    Begin();
    StepResult r;
    r.step = Step::Read;
    if (const char* failed = Select_Chip(chip_select))
        return Finish(
            Transfer_Failed(r, start_address, std::string("The ") + failed + " request failed."));
    // The full length is allocated before the read starts, and the pieces gather here so that a
    // partial read never reaches the caller.
    std::vector<uint8_t> bytes(length);
    r = Read_Pieces(r, start_address, length, [&](const uint8_t* piece, int n, uint64_t done) {
        std::memcpy(bytes.data() + done, piece, size_t(n));
        return true;
    });
    if (r.outcome == Outcome::Complete) out = std::move(bytes);
    return Finish(r);
}

StepResult FlashEngine::Verify_Alone(uint8_t chip_select, uint32_t start_address) {
    // Verify runs without a size, but this path calls Select_Chip, which needs one.
    if (size_index_ < 0) return Refuse(Step::Verify, "Choose the flash size before verifying.");
    // Here a missing image is also reported through the finished callback, unlike in Verify, which
    // only returns it.
    if (!image_usable()) return Refuse(Step::Verify, No_Image_Reason(image_size));
    Begin();
    if (const char* failed = Select_Chip(chip_select)) {
        StepResult r;
        r.step = Step::Verify;
        return Finish(
            Transfer_Failed(r, start_address, std::string("The ") + failed + " request failed."));
    }
    return Run_Verify(start_address);
}

}  // namespace zq::flash
