/*
 * Carries out one parsed sim command on the simulated USB link, its board or the panel window. A
 * single switch on the command's kind picks the action: some cases set fields of the simulation,
 * others call into it at once. Counts are taken as they come, since Parse_Sim_Command has already
 * limited them.
 */
#include "automation/sim_commands.h"

#include "panel/panel_window.h"
#include "files/name_bytes.h"
#include "automation/script_result.h"
#include "automation/sim_syntax.h"
#include "sim/usb_sim.h"

namespace zq {

Result<> Run_Sim_Command(sim::SimulatedUsb& usb, PanelWindow& panel, const SimCommand& command) {
    sim::SimulatedBoard* board = usb.board();
    switch (command.kind) {
        case SimCommand::Kind::Unplug:
            usb.unplug();
            return {};
        case SimCommand::Kind::Plug:
            usb.plug();
            return {};
        case SimCommand::Kind::Fault:
            switch (command.fault) {
                case SimCommand::Fault::Readback:
                    usb.fault_readback = true;
                    break;
                case SimCommand::Fault::Timeout:
                    usb.fault_timeout = true;
                    break;
                case SimCommand::Fault::EraseHang:
                    board->erase_hang = true;
                    break;
                // Also undoes bad-bit and unplug-after, with -1 as the value for unset; erase_ms
                // keeps what erase-ms gave it.
                case SimCommand::Fault::None:
                    usb.fault_readback = usb.fault_timeout = false;
                    board->erase_hang = false;
                    usb.unplug_after = -1;
                    board->flash(0).bad_bit_address = board->flash(1).bad_bit_address = -1;
                    break;
            }
            return {};
        case SimCommand::Kind::BadBit: {
            // The parser refuses addresses from kSize up, so the mask leaves parsed ones
            // unchanged. It keeps the result within 0 to 0x3FFFFFF, so the cast cannot yield the
            // -1 that means unset.
            const auto at = static_cast<int32_t>(command.number & (sim::SerialFlash::kSize - 1));
            board->flash(0).bad_bit_address = board->flash(1).bad_bit_address = at;
            return {};
        }
        case SimCommand::Kind::UnplugAfter:
            usb.unplug_after = static_cast<int>(command.number);
            return {};
        case SimCommand::Kind::EraseMs:
            board->erase_ms = static_cast<int>(command.number);
            return {};
        case SimCommand::Kind::DeviceChange:
            usb.device_change();
            return {};
        case SimCommand::Kind::AfterTransfers:
            // The script runner arms the line it runs; nothing else to do.
            return {};
        case SimCommand::Kind::SavePanel:
            // The one command here that can fail, with the panel's own reason passed on.
            if (!panel.Save_Png_Bytes(Name_Bytes(command.path))) return Refused(panel.why());
            return {};
    }
    return {};
}

}  // namespace zq
