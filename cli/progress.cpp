/*
 * Formats sizes, rates, progress and results as text, and prints them while a flash step runs. A
 * step goes through Started, then Progress as pieces pass, then Finished; Started resets the
 * timing state the other two share, so it has to come first. Progress notes when the last byte
 * passed, and Finished times its summary to that moment.
 */
#include "cli/progress.h"

#include <chrono>

namespace zq::cli {

namespace {

// The clock's starting point is arbitrary, so only the difference between two readings means
// anything.
double Steady_Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Unit {
    double divisor;
    const char* name;
};

// At the upper limit of KiB, 1048524 bytes still print as "1023.9 KiB" and 1048525 as "1.0 MiB".
Unit Unit_For(double bytes) {
    if (bytes < 1024) return {1, "bytes"};
    // Not "1024.0 KiB": what would round up to that is already MiB.
    if (bytes < 1024 * 1023.95) return {1024, "KiB"};
    return {1024 * 1024, "MiB"};
}

std::string In_Unit(double bytes, Unit unit) {
    char text[32];
    if (unit.divisor == 1)
        std::snprintf(text, sizeof text, "%.0f", bytes);
    else
        std::snprintf(text, sizeof text, "%.1f", bytes / unit.divisor);
    return text;
}

std::string Lower_First(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
    return text;
}

}  // namespace

std::string Size_Text(uint64_t bytes) {
    const Unit unit = Unit_For(double(bytes));
    return In_Unit(double(bytes), unit) + " " + unit.name;
}

std::string Rate_Text(uint64_t bytes, double seconds) {
    if (bytes == 0 || seconds <= 0) return "--/s";
    const double rate = double(bytes) / seconds;
    const Unit unit = Unit_For(rate);
    return In_Unit(rate, unit) + " " + unit.name + "/s";
}

std::string Progress_Text(flash::Step step, uint64_t done, uint64_t total, double seconds) {
    const double percent = total ? 100.0 * double(done) / double(total) : 100.0;
    // The unit comes from the total and serves both figures, so 512 KiB of 8 MiB reads "0.5 of 8.0
    // MiB".
    const Unit unit = Unit_For(double(total));
    char text[160];
    // The percentage is cut, not rounded: 99.9 shows as 99, and 100 waits for the last byte.
    std::snprintf(text, sizeof text, "%-8s %3d%%  %s of %s %s  %s", flash::Step_Name(step),
                  int(percent), In_Unit(double(done), unit).c_str(),
                  In_Unit(double(total), unit).c_str(), unit.name,
                  Rate_Text(seconds > 0 ? done : 0, seconds).c_str());
    std::string out = text;
    if (done == 0 || seconds <= 0) return out + "  -- s left";
    // Bytes remaining times the average seconds per byte so far: 2 of 8 MiB in 0.5 s gives 6 * 0.5
    // / 2 = 1.5 s. Capping done at total keeps the unsigned subtraction from wrapping.
    const double left = double(total - (done < total ? done : total)) * seconds / double(done);
    std::snprintf(text, sizeof text, "  %.1f s left", left);
    return out + text;
}

std::string Done_Text(flash::Step step, uint64_t bytes, double seconds,
                      const std::string& time_note) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.2f s", seconds);
    const std::string time = time_note.empty() ? figure : figure + (" (" + time_note + ")");
    const std::string name = flash::Step_Name(step);
    if (step == flash::Step::Erase) return name + ": done in " + time;
    return name + ": " + Size_Text(bytes) + " in " + time + ", " + Rate_Text(bytes, seconds);
}

std::string Failure_Sentence(const flash::StepResult& r) {
    const std::string step = Lower_First(flash::Step_Name(r.step));
    std::string text;
    switch (r.outcome) {
        case flash::Outcome::Complete:
            return {};
        case flash::Outcome::Refused:
        case flash::Outcome::Cancelled:
            text = Lower_First(r.detail);
            break;
        case flash::Outcome::TimedOut:
        case flash::Outcome::Failed:
            if (r.mismatch) {
                char where[96];
                std::snprintf(where, sizeof where, "at 0x%08llx: expected 0x%02x, found 0x%02x.",
                              static_cast<unsigned long long>(r.address), r.expected, r.read);
                text = step + " found a difference " + where;
            } else {
                text = step + " stopped: " + Lower_First(r.detail);
            }
            break;
    }
    // A refused or cancelled step with an empty detail would otherwise return an empty string,
    // which is the answer for a completed step.
    if (text.empty()) text = step + " did not run.";
    return text;
}

ProgressPrinter::ProgressPrinter(std::FILE* out, bool terminal, std::function<double()> now)
    : out_(out), terminal_(terminal), now_(now ? std::move(now) : Steady_Seconds) {}

void ProgressPrinter::Started(flash::Step step, uint64_t total) {
    step_start_ = now_();
    // -1 stands for "not yet" in these three fields, because 0 is a real clock reading and a real
    // tenth.
    last_draw_ = -1;
    last_tenth_ = -1;
    all_done_at_ = -1;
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
    if (done >= total) all_done_at_ = t;
    if (terminal_) {
        // Ten redraws a second are as fast as anyone reads.
        if (done < total && last_draw_ >= 0 && t - last_draw_ < 0.1) return;
        last_draw_ = t;
        // The carriage return goes back to the start of the line and the escape code clears to its
        // end, so a shorter text leaves no tail of a longer one.
        std::fprintf(out_, "\r%s\033[K", Progress_Text(step, done, total, t - step_start_).c_str());
        line_open_ = true;
    } else {
        // Integer division gives whole tenths: 45 of 100 is 4, so the next line waits for 50. The
        // first call prints because last_tenth_ is -1, and a zero total counts as finished.
        const int tenth = total ? static_cast<int>(done * 10 / total) : 10;
        if (tenth == last_tenth_) return;
        last_tenth_ = tenth;
        std::fprintf(out_, "%s\n", Progress_Text(step, done, total, t - step_start_).c_str());
    }
    std::fflush(out_);
}

void ProgressPrinter::Finished(const flash::StepResult& result) {
    // The line is closed whatever the outcome, so a complaint that follows starts on its own line.
    if (line_open_) std::fputs("\n", out_);
    line_open_ = false;
    // Timed as the last progress was, so the two rates are the same figure.
    const double end = all_done_at_ >= 0 ? all_done_at_ : now_();
    if (result.outcome == flash::Outcome::Complete)
        std::fprintf(out_, "%s\n",
                     Done_Text(result.step, result.bytes, end - step_start_, time_note_).c_str());
    std::fflush(out_);
}

}  // namespace zq::cli
