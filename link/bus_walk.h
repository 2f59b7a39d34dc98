// The bridges on the bus in the order a person reads them: by bus, then by
// port path numerically ("1-2" before "1-10"), so the same sockets list the
// same way every time, whatever order the library found them in.
#pragma once

#include <string>
#include <vector>

#include "link/bridge_device.h"
#include "link/usb_api.h"

namespace zq {

struct BridgeOnBus {
    DeviceAddress address;
    std::string port;  // "1-1.4"; empty when unknown
    // Its descriptors show interface 0 with the bridge's bulk endpoints, or
    // could not be read; false for a device that has the bridge's ids but
    // is something else (serial-port firmware).
    bool may_be_bridge = true;
};

// Whether port path a comes before b: bus, then each hub port, as numbers;
// a path that is a prefix of another comes first; unknown paths go last.
bool Port_Path_Less(const std::string& a, const std::string& b);

// Every device with the bridge's ids on the busses the library scanned last,
// sorted. Sends nothing to any of them.
std::vector<BridgeOnBus> Bridges_On_Bus(UsbApi& usb);

// The same after a fresh scan of the bus.
std::vector<BridgeOnBus> Scan_Bridges(UsbApi& usb);

// How many of them may be bridges.
int Bridge_Count(const std::vector<BridgeOnBus>& found);

}  // namespace zq
