/*
 * Lists the devices that carry the bridge's ids from the library's bus lists, in a repeatable
 * order. Scan_Bridges refreshes those lists and hands over to Bridges_On_Bus, which filters and
 * sorts with Port_Path_Less; Bridge_Count then counts the entries that may be bridges.
 */
#include "link/bus_walk.h"

#include <algorithm>
#include <tuple>

namespace zq {

namespace {

// "1-1.4" as {1, 1, 4}; empty when it is not a port path.
std::vector<long> Path_Numbers(const std::string& path) {
    std::vector<long> numbers;
    if (!Is_Port_Path(path)) return numbers;
    long n = 0;
    for (char c : path) {
        if (c == '-' || c == '.') {
            numbers.push_back(n);
            n = 0;
        } else {
            // Digits build up in decimal, so "1-10" ends as {1, 10}, which sorts after {1, 2}; as
            // text it would come first.
            n = n * 10 + (c - '0');
        }
    }
    numbers.push_back(n);
    return numbers;
}

}  // namespace

bool Port_Path_Less(const std::string& a, const std::string& b) {
    const std::vector<long> x = Path_Numbers(a), y = Path_Numbers(b);
    // With just one path readable, that one goes first.
    if (x.empty() != y.empty()) return y.empty();
    if (x.empty()) return a < b;
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

std::vector<BridgeOnBus> Bridges_On_Bus(UsbApi& usb) {
    std::vector<BridgeOnBus> found;
    for (usb_bus* bus = usb.get_busses(); bus; bus = bus->next)
        for (struct usb_device* dev = bus->devices; dev; dev = dev->next) {
            if (!Has_Bridge_Ids(dev)) continue;
            const auto address = Address_Of(dev);
            if (!address) continue;
            // Without a config there is nothing to judge the endpoints by, so the device stays a
            // candidate.
            found.push_back(
                {*address, usb.port_path(dev), !dev->config || Has_Bridge_Endpoints(dev)});
        }
    std::stable_sort(found.begin(), found.end(), [](const BridgeOnBus& a, const BridgeOnBus& b) {
        if (a.address.bus != b.address.bus) return a.address.bus < b.address.bus;
        // Equal ports, such as two unknown ones, fall through to the device number.
        if (a.port != b.port) return Port_Path_Less(a.port, b.port);
        return a.address.device < b.address.device;
    });
    return found;
}

std::vector<BridgeOnBus> Scan_Bridges(UsbApi& usb) {
    usb.init();
    usb.find_busses();
    usb.find_devices();
    return Bridges_On_Bus(usb);
}

int Bridge_Count(const std::vector<BridgeOnBus>& found) {
    return static_cast<int>(std::count_if(found.begin(), found.end(),
                                          [](const BridgeOnBus& b) { return b.may_be_bridge; }));
}

}  // namespace zq
