/*
 * Builds one line of button text from a running step: a whole percent when the step has a total,
 * otherwise the elapsed seconds, cut to whole ones.
 */
#include "tools/flash_step_hint.h"

namespace zq::flash {

std::optional<int> Percent_Done(const RunningStep& step) {
    if (step.total == 0) return std::nullopt;
    // Caps a done count past the total: 130 of 128 gives 100, not 101.
    if (step.done >= step.total) return 100;
    return int(step.done * 100 / step.total);
}

std::string Running_Hint(const std::string& hint, const RunningStep& step) {
    std::string text = hint + " \u2014 ";
    if (!step.sequence.empty() && step.sequence != Step_Name(step.step))
        text += step.sequence + ": ";
    text += Step_Name(step.step);
    text += " running, ";
    if (const std::optional<int> percent = Percent_Done(step))
        text += std::to_string(*percent) + " %";
    else
        text += std::to_string(int64_t(step.seconds > 0 ? step.seconds : 0)) + " s";
    return text;
}

}  // namespace zq::flash
