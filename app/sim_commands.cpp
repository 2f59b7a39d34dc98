/*
 * Runs one script command against the simulated board, or against the panel window for save-panel.
 * The first word picks the branch and the rest forms its argument. Arguments are checked before
 * any field is written, and the fault fields then stay set until a later command changes them.
 */
#include "app/sim_commands.h"

#include "app/panel_window.h"
#include "sim/usb_sim.h"

namespace zq {

QString Run_Sim_Command(sim::SimulatedUsb* usb, PanelWindow* panel, const QStringList& args) {
    if (!usb) return "sim commands need the simulated board (--simulate)";
    if (args.isEmpty()) return "sim: missing command";
    const QString& cmd = args[0];
    // Joined again with spaces, so a file name split into "my" and "panel.png" arrives whole.
    const QString arg = args.size() > 1 ? args.mid(1).join(' ') : QString();
    // On failure out is left untouched; callers pass uninitialised variables, so they must test
    // the result before reading them.
    auto number = [&](uint32_t& out) {
        const auto v = sim::Parse_Number(arg.toStdString());
        if (v) out = *v;
        return v.has_value();
    };
    sim::SimulatedBoard* board = usb->board();
    if (cmd == "unplug") {
        usb->unplug();
    } else if (cmd == "plug") {
        usb->plug();
    } else if (cmd == "fault") {
        if (arg == "readback") usb->fault_readback = true;
        else if (arg == "timeout") usb->fault_timeout = true;
        else if (arg == "erase-hang") board->erase_hang = true;
        else if (arg == "none") {
            // Also undoes bad-bit and unplug-after, where -1 means unset; erase_ms keeps its
            // value.
            usb->fault_readback = usb->fault_timeout = false;
            board->erase_hang = false;
            usb->unplug_after = -1;
            board->flash(0).bad_bit_address = board->flash(1).bad_bit_address = -1;
        } else {
            return "sim fault: unknown fault '" + arg + "' (readback, timeout, erase-hang, none)";
        }
    } else if (cmd == "bad-bit") {
        uint32_t a;
        if (!number(a)) return "sim bad-bit: '" + arg + "' is not an address";
        // Works as a mask only while kSize is a power of two: higher addresses then wrap into the
        // chip.
        const int32_t at = static_cast<int32_t>(a & (sim::SerialFlash::kSize - 1));
        board->flash(0).bad_bit_address = board->flash(1).bad_bit_address = at;
    } else if (cmd == "unplug-after") {
        uint32_t n;
        // 0x80000000 and above would turn negative in the int.
        if (!number(n) || n > 0x7FFFFFFF) return "sim unplug-after: '" + arg + "' is not a count";
        usb->unplug_after = static_cast<int>(n);
    } else if (cmd == "erase-ms") {
        uint32_t n;
        if (!number(n) || n > 0x7FFFFFFF) return "sim erase-ms: '" + arg + "' is not a number";
        board->erase_ms = static_cast<int>(n);
    } else if (cmd == "save-panel") {
        if (!panel) return "sim save-panel: no panel window";
        if (arg.isEmpty()) return "sim save-panel: missing file name";
        if (!panel->Save_Png(arg)) return "sim save-panel: " + panel->why();
    } else {
        return "sim: unknown command '" + cmd + "'";
    }
    return {};
}

}  // namespace zq
