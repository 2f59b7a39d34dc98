#include "cli/progress.h"

#include <chrono>

namespace zq::cli {

namespace {

double Steady_Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string Progress_Text(flash::Step step, uint64_t done, uint64_t total, double seconds) {
    const double percent = total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
    char text[160];
    int n = std::snprintf(text, sizeof text, "%-8s %3d%%  %.1f of %.1f MB", flash::Step_Name(step),
                          static_cast<int>(percent), static_cast<double>(done) / 1e6,
                          static_cast<double>(total) / 1e6);
    if (done == 0 || seconds <= 0) {
        std::snprintf(text + n, sizeof text - n, "  -- MB/s  -- s left");
    } else {
        const double rate = static_cast<double>(done) / seconds;
        const double left = static_cast<double>(total - (done < total ? done : total)) / rate;
        std::snprintf(text + n, sizeof text - n, "  %.1f MB/s  %.1f s left", rate / 1e6, left);
    }
    return text;
}

std::string Result_Text(const flash::StepResult& r) {
    std::string text = std::string(flash::Step_Name(r.step)) + ": ";
    if (r.outcome == flash::Outcome::Complete)
        return text + flash::Status_Text(r.outcome) + ", " + flash::Timing_Text(r);
    const std::string status = flash::Status_Text(r.outcome);
    text += status.empty() ? "not started" : status;
    const std::string detail = flash::Failure_Text(r);
    if (!detail.empty()) text += " " + detail;
    return text;
}

ProgressPrinter::ProgressPrinter(std::FILE* out, bool terminal, std::function<double()> now)
    : out_(out), terminal_(terminal), now_(now ? std::move(now) : Steady_Seconds) {}

void ProgressPrinter::Started(flash::Step step, uint64_t total) {
    step_start_ = now_();
    last_draw_ = -1;
    last_tenth_ = -1;
    if (step == flash::Step::Erase) {
        std::fprintf(out_, "Erase: erasing the whole chip...\n");
        std::fflush(out_);
        return;
    }
    Progress(step, 0, total);
}

void ProgressPrinter::Progress(flash::Step step, uint64_t done, uint64_t total) {
    // Called after every piece: nothing is formatted unless it is shown.
    const double t = now_();
    if (terminal_) {
        // Ten redraws a second are as fast as anyone reads.
        if (done < total && last_draw_ >= 0 && t - last_draw_ < 0.1) return;
        last_draw_ = t;
        std::fprintf(out_, "\r%s\033[K", Progress_Text(step, done, total, t - step_start_).c_str());
        line_open_ = true;
    } else {
        const int tenth = total ? static_cast<int>(done * 10 / total) : 10;
        if (tenth == last_tenth_) return;
        last_tenth_ = tenth;
        std::fprintf(out_, "%s\n", Progress_Text(step, done, total, t - step_start_).c_str());
    }
    std::fflush(out_);
}

void ProgressPrinter::Finished(const flash::StepResult& result) {
    if (line_open_) std::fputs("\n", out_);
    line_open_ = false;
    std::fprintf(out_, "%s\n", Result_Text(result).c_str());
    std::fflush(out_);
}

}  // namespace zq::cli
