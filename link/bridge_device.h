// Telling bridges apart on the bus: their BUS/DEVICE names, and whether a
// device with the bridge's ids really is a bridge (serial-port firmware uses
// the same ids).
#pragma once

#include "link/usb_types.h"

#include <optional>
#include <string>

namespace zq {

// A device's place on the bus, as "lsusb" and /dev/bus/usb name it.
struct DeviceAddress {
    int bus = 0;
    int device = 0;
    bool operator==(const DeviceAddress&) const = default;
};

// "BUS/DEVICE" in decimal, leading zeros allowed ("1/4", "001/004").
std::optional<DeviceAddress> Parse_Device_Address(const std::string& text);
// A port path as sysfs names it: the bus number, "-", then the port on each
// hub from the root, joined by "." ("1-4", "1-1.4", "3-2.1.3").
bool Is_Port_Path(const std::string& text);
// The device's address from the library's bus and file names.
std::optional<DeviceAddress> Address_Of(const struct usb_device* dev);
// "001/004": three digits each, as /dev/bus/usb names them.
std::string Device_Name(const DeviceAddress& address);
// The same for a device on the bus; "?/?" when its names are not numbers.
std::string Device_Name(const struct usb_device* dev);

bool Has_Bridge_Ids(const struct usb_device* dev);
// Whether interface 0 has the bridge's two bulk endpoints, 0x03 out and
// 0x81 in. Only then may a kernel driver be detached from it.
bool Has_Bridge_Endpoints(const struct usb_device* dev);

}  // namespace zq
