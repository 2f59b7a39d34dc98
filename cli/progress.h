// Progress of a flash step for a person watching a bench: redrawn in place
// on a terminal, plain lines (every tenth) into a file or pipe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/flash_engine.h"

namespace zq::cli {

// "Program  45%  3.8 of 8.4 MB  12.3 MB/s  0.4 s left"; the rate and the
// time left are "--" until some bytes have gone.
std::string Progress_Text(flash::Step step, uint64_t done, uint64_t total, double seconds);
// "Verify: Complete, 0.42 s, 20.00 MB/s" or "Verify: Fail!! at 0x...: ...".
std::string Result_Text(const flash::StepResult& result);

class ProgressPrinter {
public:
    // now: seconds on a steady clock (tests pass their own).
    ProgressPrinter(std::FILE* out, bool terminal, std::function<double()> now = {});

    void Started(flash::Step step, uint64_t total);
    void Progress(flash::Step step, uint64_t done, uint64_t total);
    void Finished(const flash::StepResult& result);

private:
    std::FILE* out_;
    bool terminal_;
    std::function<double()> now_;
    double step_start_ = 0;
    double last_draw_ = -1;
    int last_tenth_ = -1;
    bool line_open_ = false;  // a redrawn line waits for its end
};

}  // namespace zq::cli
