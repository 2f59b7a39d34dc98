// Progress of a flash step for a person watching a bench: redrawn in place
// on a terminal, plain lines (every tenth) into a file or pipe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/flash_engine.h"

namespace zq::cli {

// Bytes for people: under 1 KiB in bytes, under 1 MiB in KiB, else MiB
// ("1000 bytes", "12.5 KiB", "8.0 MiB").
std::string Size_Text(uint64_t bytes);
// The same units per second ("19.1 MiB/s"); "--" when nothing was timed.
std::string Rate_Text(uint64_t bytes, double seconds);
// "Program  45%  3.6 of 8.0 MiB  12.3 MiB/s  0.4 s left"; the rate and the
// time left are "--" until some bytes have gone.
std::string Progress_Text(flash::Step step, uint64_t done, uint64_t total, double seconds);
// A finished step: "Verify: 8.0 MiB in 0.42 s, 19.1 MiB/s", "Erase: done in 1.50 s";
// a note on the time follows it in brackets: "Read: 16.0 MiB in 13.93 s
// (modelled, host=xhci), 1.1 MiB/s".
std::string Done_Text(flash::Step step, uint64_t bytes, double seconds,
                      const std::string& time_note = {});
// Why a step did not complete, as one sentence without the window's status
// words: "verify found a difference at 0x00001234: expected 0x5a, found 0x5b."
std::string Failure_Sentence(const flash::StepResult& result);

class ProgressPrinter {
public:
    // now: seconds on a steady clock (tests pass their own).
    ProgressPrinter(std::FILE* out, bool terminal, std::function<double()> now = {});

    void Started(flash::Step step, uint64_t total);
    void Progress(flash::Step step, uint64_t done, uint64_t total);
    // A completed step gets its line, timed by the same clock as the
    // progress so the figures agree; any other ends the open line only.
    void Finished(const flash::StepResult& result);
    // What the done lines say of their time, when it is not the wall
    // clock's ("modelled, host=xhci").
    void set_time_note(std::string note) { time_note_ = std::move(note); }

private:
    std::FILE* out_;
    bool terminal_;
    std::function<double()> now_;
    std::string time_note_;
    double step_start_ = 0;
    double last_draw_ = -1;
    int last_tenth_ = -1;
    double all_done_at_ = -1;  // when the last byte went, once it has
    bool line_open_ = false;   // a redrawn line waits for its end
};

}  // namespace zq::cli
