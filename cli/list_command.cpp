#include "cli/list_command.h"

#include "cli/bus_setup.h"
#include "link/bridge_link.h"
#include "state/snapshot.h"

namespace zq::cli {

std::vector<ListedBridge> List_Bridges(UsbApi& usb, Trace* trace) {
    // Addresses first: every connect scans the bus again, which renews the
    // library's device list under a walk still in progress.
    std::vector<DeviceAddress> addresses;
    usb.init();
    usb.find_busses();
    usb.find_devices();
    for (usb_bus* bus = usb.get_busses(); bus; bus = bus->next)
        for (struct usb_device* dev = bus->devices; dev; dev = dev->next)
            if (Has_Bridge_Ids(dev))
                if (const auto a = Address_Of(dev)) addresses.push_back(*a);

    std::vector<ListedBridge> listed;
    for (const DeviceAddress& address : addresses) {
        BridgeLink link(usb, trace);
        link.wanted_device = address;
        link.Connect();
        ListedBridge entry;
        entry.device = link.connect_device_name;
        if (!link.bridge_handle) {
            entry.problem = link.Connect_Problem_Text();
            if (entry.problem.empty()) entry.problem = "left the bus while being listed";
        } else if (link.connect_problem != ConnectProblem::kNone) {
            entry.problem = link.Connect_Problem_Text();
        } else if (link.Read_Identity()) {
            ControllerSnapshot s;
            Decode_Identity(std::span<const uint8_t, 6>(link.transfer_buffer, 6), s);
            entry.model = s.model_text;
            entry.firmware = s.firmware_version_text;
        } else {
            entry.problem = "does not answer the identity request (result " +
                            std::to_string(link.last_read_result) + ")";
        }
        if (entry.device.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "%03d/%03d", address.bus, address.device);
            entry.device = name;
        }
        if (link.bridge_handle) link.Disconnect();
        listed.push_back(entry);
    }
    return listed;
}

std::string Listing_Line(const ListedBridge& b) {
    if (!b.problem.empty()) return b.device + "  " + b.problem;
    return b.device + "  ZQ" + b.model + "  firmware " + b.firmware;
}

int Run_List(const std::vector<std::string>& args, Console& console) {
    std::optional<sim::Options> simulate;
    std::string trace_path;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--simulate" || a.rfind("--simulate=", 0) == 0) {
            const sim::ParsedOptions p = sim::Parse_Options(a == "--simulate" ? "" : a.substr(11));
            if (!p.options) {
                std::fprintf(console.err, "zqtool list: --simulate: %s\n", p.error.c_str());
                return kExitUsage;
            }
            simulate = p.options;
        } else if (Take_Option(args, i, "--trace", trace_path)) {
            if (trace_path.empty()) {
                std::fprintf(console.err, "zqtool list: --trace needs a file name\n");
                return kExitUsage;
            }
        } else {
            std::fprintf(console.err, "zqtool list: unknown argument '%s'\nUsage: zqtool %s\n",
                         a.c_str(), Find_Subcommand("list")->usage);
            return kExitUsage;
        }
    }
    BusSetup bus;
    std::string why;
    if (!Open_Bus(bus, simulate, trace_path, why)) {
        std::fprintf(console.err, "zqtool list: %s\n", why.c_str());
        return kExitUsage;
    }
    const std::vector<ListedBridge> bridges = List_Bridges(*bus.usb, bus.trace_or_null());
    if (bridges.empty()) {
        std::fprintf(console.err, "zqtool list: no bridge board (USB 0483:5740) on the bus\n");
        return kExitFailed;
    }
    bool all_usable = true;
    for (const ListedBridge& b : bridges) {
        std::fprintf(console.out, "%s\n", Listing_Line(b).c_str());
        all_usable = all_usable && b.problem.empty();
    }
    return all_usable ? kExitOk : kExitFailed;
}

}  // namespace zq::cli
