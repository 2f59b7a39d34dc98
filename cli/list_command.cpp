#include "cli/list_command.h"

#include <utility>

#include "cli/bus_setup.h"
#include "cli/help_text.h"
#include "link/bridge_device.h"
#include "link/bridge_link.h"
#include "state/snapshot.h"

namespace zq::cli {

namespace {

// The "state" of a bridge that could not be asked.
const char* State_Of(const BridgeLink& link) {
    switch (link.connect_problem) {
        case ConnectProblem::kOpenDenied:
        case ConnectProblem::kClaimDenied:
            return "no-access";
        case ConnectProblem::kClaimBusy:
            return link.kernel_driver_kept.empty() ? "busy" : "kernel-driver";
        default:
            return "busy";
    }
}

std::string Json_String(const std::string& text) {
    std::string out = "\"";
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
    std::vector<std::pair<DeviceAddress, std::string>> addresses;
    usb.init();
    usb.find_busses();
    usb.find_devices();
    for (usb_bus* bus = usb.get_busses(); bus; bus = bus->next)
        for (struct usb_device* dev = bus->devices; dev; dev = dev->next)
            if (Has_Bridge_Ids(dev))
                if (const auto a = Address_Of(dev)) addresses.emplace_back(*a, usb.port_path(dev));

    std::vector<ListedBridge> listed;
    for (const auto& [address, port] : addresses) {
        BridgeLink link(usb, trace);
        link.wanted_device = address;
        link.Connect();
        ListedBridge entry;
        entry.device = link.connect_device_name;
        entry.bus = address.bus;
        entry.device_number = address.device;
        entry.port = port;
        if (!link.bridge_handle || link.connect_problem != ConnectProblem::kNone) {
            entry.problem = link.Connect_Problem_Text();
            if (entry.problem.empty()) entry.problem = "left the bus while being listed";
            entry.state = State_Of(link);
        } else if (link.Read_Identity()) {
            ControllerSnapshot s;
            Decode_Identity(std::span<const uint8_t, 6>(link.transfer_buffer, 6), s);
            entry.model = s.model_text;
            entry.firmware = s.firmware_version_text;
        } else {
            entry.problem = "does not answer the identity request (result " +
                            std::to_string(link.last_read_result) + ")";
            entry.state = "busy";
        }
        if (entry.device.empty()) entry.device = Device_Name(address);
        if (link.bridge_handle) link.Disconnect();
        listed.push_back(entry);
    }
    return listed;
}

std::string Listing_Line(const ListedBridge& b) {
    const std::string place = b.device + "  " + (b.port.empty() ? "-" : b.port);
    if (!b.problem.empty()) return place + "  " + b.problem;
    return place + "  ZQ" + b.model + "  firmware " + b.firmware;
}

std::string Listing_Json(const std::vector<ListedBridge>& bridges) {
    std::string out = "[";
    for (const ListedBridge& b : bridges) {
        out += out.size() > 1 ? ",\n " : "";
        out += "{\"bus\": " + std::to_string(b.bus) +
               ", \"device\": " + std::to_string(b.device_number) +
               ", \"port\": " + Json_String(b.port) +
               ", \"model\": " + Json_String(b.model.empty() ? "" : "ZQ" + b.model) +
               ", \"firmware\": " + Json_String(b.firmware) +
               ", \"state\": " + Json_String(b.state) + "}";
    }
    return out + "]";
}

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
    bool all_usable = !bridges.empty();
    for (const ListedBridge& b : bridges) all_usable = all_usable && b.problem.empty();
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
