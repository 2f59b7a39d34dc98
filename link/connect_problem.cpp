// What a person at the bench is told when the bridge is there but the tool
// cannot have it.
#include "link/bridge_link.h"

namespace zq {

namespace {

// Both ways the udev rule opens the board, and where udev looks for it: a
// rule under any other folder (an install under /usr/local or a home
// folder) is never read.
const char* kRuleAdvice =
    "The udev rule 70-zqtool.rules gives the board to the user logged in at the seat and to "
    "the members of the group plugdev (sudo adduser $USER plugdev, then log in again; for a "
    "run over SSH or by a service). udev reads rules only from /usr/lib/udev/rules.d (where "
    "the package puts it), /usr/local/lib/udev/rules.d, /run/udev/rules.d and "
    "/etc/udev/rules.d: after an install under another prefix copy it to /etc/udev/rules.d. "
    "Then unplug the board and plug it in again.";

}  // namespace

// Works only from what the last connect recorded, so it sends nothing to the board. With
// kClaimBusy, device "001/004" and no driver names, it yields "The bridge board on USB bus/device
// 001/004 is busy: another program is using it." and the advice to close that program.
std::string BridgeLink::Connect_Problem_Text() const {
    const std::string board = "The bridge board on USB bus/device " + connect_device_name;
    switch (connect_problem) {
        case ConnectProblem::kNone:
        case ConnectProblem::kNoBridge:
            return {};
        case ConnectProblem::kOpenDenied:
            return board + " was found, but this user is not allowed to open it (access denied). " +
                   kRuleAdvice;
        case ConnectProblem::kOpenFailed:
            return board + " was found, but could not be opened: " + connect_error + ".";
        // A recorded driver name decides the wording: a held driver sits on a real bridge and a
        // run can detach it, a kept one sits on a device that is no bridge. With both names empty,
        // the holder is taken to be another program.
        case ConnectProblem::kClaimBusy:
            if (!kernel_driver_held.empty())
                return board + " is held by the kernel driver " + kernel_driver_held +
                       " (zqtool flash, read and the windows detach it for their run).";
            if (!kernel_driver_kept.empty())
                return board + " is busy: the kernel driver " + kernel_driver_kept +
                       " holds it, and it was left alone because the device is not a zqtool "
                       "bridge (it lacks the bulk endpoints 0x03 and 0x81).";
            return board +
                   " is busy: another program is using it. Close that program and try again.";
        case ConnectProblem::kClaimDenied:
            return board +
                   " was opened, but this user is not allowed to claim it (access denied). " +
                   kRuleAdvice;
        case ConnectProblem::kClaimFailed:
            return board + " was opened, but its interface could not be claimed: " + connect_error +
                   ".";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks switches can point out a newly added problem that has no text.
    return {};
}

// Follows the same cases as the full text and must stay empty for the same two, but merges
// refusals and other failures of open and claim into one sentence each.
std::string BridgeLink::Connect_Problem_Summary() const {
    switch (connect_problem) {
        case ConnectProblem::kNone:
        case ConnectProblem::kNoBridge:
            return {};
        case ConnectProblem::kOpenDenied:
        case ConnectProblem::kClaimDenied:
            return "This user may not use the board: the udev rule 70-zqtool.rules does not "
                   "give it access.";
        case ConnectProblem::kOpenFailed:
        case ConnectProblem::kClaimFailed:
            return "The board could not be opened: " + connect_error + ".";
        case ConnectProblem::kClaimBusy:
            if (!kernel_driver_kept.empty())
                return "The device with the bridge's ids is not a bridge (serial-port "
                       "firmware?): the kernel driver " +
                       kernel_driver_kept + " holds it.";
            if (!kernel_driver_held.empty())
                return "The board is held by the kernel driver " + kernel_driver_held + ".";
            return "The board is in use by another program.";
    }
    return {};
}

// The values are matched to ConnectOutcome's members by position. Text and summary, like name and
// port, are neighbouring strings, so swapping a pair would still compile and show the wrong words.
// Connected comes from bridge_connected and not from the handle, which is already set between find
// and claim.
ConnectOutcome BridgeLink::Outcome() const {
    return {
        bridge_connected == 1, connect_problem, Connect_Problem_Text(), Connect_Problem_Summary(),
        connect_device_name,   connect_port,    bridges_on_bus};
}

}  // namespace zq
