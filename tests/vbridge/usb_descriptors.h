// The descriptor bytes a virtual device returns when its node is read, the
// way usbfs hands them out: the device descriptor, then each configuration
// with its interfaces and endpoints.
#pragma once

#include <cstdint>
#include <vector>

namespace zq::vbridge {

enum class DeviceKind {
    kBridge,     // the bridge: one vendor interface, bulk 0x03 out and 0x81 in
    kSerialAcm,  // serial-port firmware with the bridge's ids (CDC-ACM)
    kRootHub,    // the bus's own root hub, at device 1
};

std::vector<uint8_t> Descriptors_Of(DeviceKind kind, uint16_t vendor, uint16_t product);

// How many interfaces the configuration has (claims beyond them fail).
int Interface_Count(DeviceKind kind);

}  // namespace zq::vbridge
