// `zqtool list`: every bridge on the bus, with the controller it reports.
#pragma once

#include <string>
#include <vector>

#include "cli/subcommands.h"

namespace zq {
class Trace;
class UsbApi;
}  // namespace zq

namespace zq::cli {

struct ListedBridge {
    std::string device;  // "001/004"
    int bus = 0, device_number = 0;
    std::string port;      // "1-1.4"; empty when unknown
    std::string model;     // "5198"; empty when it could not be asked
    std::string firmware;  // "v1.3"
    std::string problem;   // why it could not be asked, in plain words
    // "ready"; "busy" (another program or a kernel driver holds it);
    // "no-access" (this user may not open it: the udev rule); "not-answering"
    // (the identity request failed); "not-a-bridge" (the bridge's ids on
    // something else, serial-port firmware: never opened).
    std::string state = "ready";
};

// Claims each bridge on the bus in turn, in bus and port order, asks its
// identity and lets it go. Detaches no kernel driver, and asks nothing of a
// board it could not claim.
std::vector<ListedBridge> List_Bridges(UsbApi& usb, Trace* trace);
// "001/004  1-1.4  ZQ5198  firmware v1.3", or the device and its problem.
std::string Listing_Line(const ListedBridge& bridge);
// A JSON array with one object per bridge; "[]" for none.
std::string Listing_Json(const std::vector<ListedBridge>& bridges);

int Run_List(const std::vector<std::string>& args, Console& console);

}  // namespace zq::cli
