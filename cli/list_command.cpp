/*
 * Finds the boards on the USB bus, asks each one it can claim for its identity, and prints the
 * result as lines or as JSON. Run_List reads the words, opens the real or simulated bus, and
 * passes it to List_Bridges, which fills one ListedBridge per device found. Listing_Line and
 * Listing_Json merely format those entries, and the exit code is worked out from their states. A
 * failure with one board is recorded in its entry and does not stop the listing.
 */
#include "cli/list_command.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "cli/bus_setup.h"
#include "cli/help_text.h"
#include "link/bridge_device.h"
#include "link/bridge_link.h"
#include "link/bus_walk.h"
#include "state/snapshot.h"

namespace zq::cli {

namespace {

const char* kNotABridge = "not a bridge (serial-port firmware?)";
// Stands in when a failed connect gives no text of its own.
const std::string kLeftTheBus = std::string(kBoardLeftTheBus) + " while being listed";

// Failures arrive as negated errno values, so the sign is turned before strerror is asked. A board
// that is gone gets the tool's own wording instead of the system's.
std::string Result_Words(int result) {
    return result == -ENODEV ? kBoardLeftTheBus : std::strerror(result < 0 ? -result : result);
}

// The "state" of a bridge that could not be claimed.
const char* State_Of(const BridgeLink& link) {
    // Denied at opening and denied at claiming are one state to the reader; any problem not named
    // here falls to "not-answering".
    switch (link.connect_problem) {
        case ConnectProblem::kOpenDenied:
        case ConnectProblem::kClaimDenied:
            return "no-access";
        case ConnectProblem::kClaimBusy:
            return "busy";
        default:
            return "not-answering";
    }
}

std::string Json_String(const std::string& text) {
    std::string out = "\"";
    // The bytes must be unsigned: where char is signed, a UTF-8 byte of 0x80 or more would be
    // negative and pass for a control character. As it is, such bytes go through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

}  // namespace

std::vector<ListedBridge> List_Bridges(UsbApi& usb, Trace* trace) {
    // Addresses first: every connect scans the bus again, which renews the
    // library's device list under a walk still in progress.
    std::vector<ListedBridge> listed;
    for (const BridgeOnBus& found : Scan_Bridges(usb)) {
        // The state starts as "ready", so every branch that fails must set both state and problem.
        ListedBridge entry;
        entry.device = Device_Name(found.address);
        entry.bus = found.address.bus;
        entry.device_number = found.address.device;
        entry.port = found.port;
        if (!found.may_be_bridge) {
            // Nothing is opened: its driver and its program stay undisturbed.
            entry.problem = kNotABridge;
            entry.state = "not-a-bridge";
            listed.push_back(entry);
            continue;
        }
        // A fresh link for each board, so no result or handle of the previous one carries over.
        BridgeLink link(usb, trace);
        link.wanted_device = found.address;
        // Listing takes nothing from anyone: no kernel driver is detached,
        // and a board another program holds gets no request.
        link.detach_kernel_driver = false;
        link.Connect();
        if (link.bridge_connected != 1) {
            entry.problem = link.Connect_Problem_Text();
            // The problem must not stay empty, because Listing_Line takes an empty one to mean
            // that the board answered.
            if (entry.problem.empty()) entry.problem = kLeftTheBus;
            entry.state = State_Of(link);
        } else if (link.Read_Identity()) {
            // Read_Identity has left the reply in the link's transfer buffer; its first six bytes
            // are decoded before the link is let go.
            ControllerSnapshot s;
            Decode_Identity(std::span<const uint8_t, 6>(link.transfer_buffer, 6), s);
            entry.model = s.model_text;
            entry.firmware = s.firmware_version_text;
        } else {
            // A negative read result comes first, then a negative send result. With a read of 0
            // and a send of -110 the entry shows -110; if neither is negative, the read result is
            // shown.
            const int result = link.last_read_result < 0   ? link.last_read_result
                               : link.last_send_result < 0 ? link.last_send_result
                                                           : link.last_read_result;
            entry.problem = "does not answer the identity request (result " +
                            std::to_string(result) + ": " + Result_Words(result) + ")";
            entry.state = "not-answering";
        }
        // Reached after success and failure alike, so a board is released before the next is
        // tried. The link may hold no handle when the connect failed, hence the test.
        if (link.bridge_handle) link.Disconnect();
        listed.push_back(entry);
    }
    return listed;
}

std::string Listing_Line(const ListedBridge& b) {
    // An unknown port shows as "-", which keeps the number of columns the same.
    const std::string place = b.device + "  " + (b.port.empty() ? "-" : b.port);
    if (!b.problem.empty()) return place + "  " + b.problem;
    return place + "  ZQ" + b.model + "  firmware " + b.firmware;
}

std::string Listing_Json(const std::vector<ListedBridge>& bridges) {
    std::string out = "[";
    for (const ListedBridge& b : bridges) {
        // More than the opening bracket in out means an entry came before, so the comma goes in
        // front and none trails after the last.
        out += out.size() > 1 ? ",\n " : "";
        out += "{\"bus\": " + std::to_string(b.bus) +
               ", \"device\": " + std::to_string(b.device_number) +
               ", \"port\": " + Json_String(b.port) +
               ", \"model\": " + Json_String(b.model.empty() ? "" : "ZQ" + b.model) +
               ", \"firmware\": " + Json_String(b.firmware) +
               ", \"state\": " + Json_String(b.state) + ", \"reason\": " + Json_String(b.problem) +
               "}";
    }
    return out + "]";
}

// The listing goes to console.out and complaints to console.err, so the JSON can be piped. Bad
// words and a bus that does not open end in kExitUsage before any board is touched.
int Run_List(const std::vector<std::string>& args, Console& console) {
    std::optional<sim::Options> simulate;
    std::string trace_path;
    bool json = false;
    bool show_usage = false;  // the words were not the command's: say what they are
    const Result<> words =
        Walk_Options(args,
                     {Simulate_Option(simulate, true), Flag_Option("--json", json),
                      File_Name_Option("--trace", trace_path, true)},
                     [&](const OtherWord& w) -> Result<> {
                         // "--" may end the words; a word after it is named.
                         if (w.kind == OtherWord::End) return {};
                         show_usage = true;
                         return Failure{"unknown argument '" + args[w.index] + "'"};
                     });
    if (!words) {
        // The usage follows an unknown word but not a bad option value, whose reason says enough.
        // Find_Subcommand is dereferenced unchecked, so "list" has to stay in the command table.
        std::fprintf(console.err, "zqtool list: %s\n%s", words.reason().c_str(),
                     show_usage ? Usage_Lines(*Find_Subcommand("list")).c_str() : "");
        return kExitUsage;
    }
    BusSetup bus;
    if (const Result<> opened = Open_Bus(bus, simulate, trace_path); !opened) {
        std::fprintf(console.err, "zqtool list: %s\n", opened.reason().c_str());
        return kExitUsage;
    }
    const std::vector<ListedBridge> bridges = List_Bridges(*bus.usb, bus.trace_or_null());
    // Serial-port firmware beside a usable board is no failure: it is not a
    // board the person can have meant.
    bool any_ready = false, all_usable = true;
    for (const ListedBridge& b : bridges) {
        any_ready = any_ready || b.state == "ready";
        all_usable = all_usable && (b.state == "ready" || b.state == "not-a-bridge");
    }
    // One ready board beside serial-port firmware succeeds; a ready board beside a busy one fails,
    // and so does an empty bus, where the loop leaves all_usable true but any_ready false.
    all_usable = all_usable && any_ready;
    // Tested before the empty case, so with --json an empty bus still prints "[]" on console.out.
    if (json) {
        std::fprintf(console.out, "%s\n", Listing_Json(bridges).c_str());
    } else if (bridges.empty()) {
        std::fprintf(console.err, "zqtool list: no bridge board (USB 0483:5740) on the bus\n");
    } else {
        for (const ListedBridge& b : bridges)
            std::fprintf(console.out, "%s\n", Listing_Line(b).c_str());
    }
    return With_Trace_Outcome(all_usable ? kExitOk : kExitFailed, bus.trace);
}

}  // namespace zq::cli
