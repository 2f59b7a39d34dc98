/*
 * Builds the descriptor bytes a simulated USB device reports: a device descriptor, directly
 * followed by one configuration with its interfaces and endpoints. The bytes are appended in order
 * to a single vector, and the configuration's total length is filled in last, once its size is
 * known. The device kind selects the class, the interface count and the interface layout, which
 * must agree with each other.
 */
#include "usb_descriptors.h"

#include <cstddef>
#include <initializer_list>

namespace zq::vbridge {

namespace {

void Put(std::vector<uint8_t>& out, std::initializer_list<int> bytes) {
    for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
}

// The packet size takes two bytes, low first: 64 is laid as 40 00. Bit 7 of the address marks an
// endpoint that sends to the host, so 0x81 is input and 0x03 output.
void Put_Endpoint(std::vector<uint8_t>& out, int address, int type, int max_packet, int interval) {
    Put(out, {7, 0x05, address, type, max_packet & 0xFF, max_packet >> 8, interval});
}

constexpr int kBulk = 2;
constexpr int kInterrupt = 3;

}  // namespace

// Must equal the number of interfaces laid out for the kind in Descriptors_Of, because the
// configuration header reports it.
int Interface_Count(DeviceKind kind) {
    return kind == DeviceKind::kSerialAcm ? 2 : 1;
}

std::vector<uint8_t> Descriptors_Of(DeviceKind kind, uint16_t vendor, uint16_t product) {
    const int device_class = kind == DeviceKind::kRootHub     ? 0x09
                             : kind == DeviceKind::kSerialAcm ? 0x02
                                                              : 0x00;
    std::vector<uint8_t> out;
    // Device: USB 2.0, 64-byte control endpoint, one configuration.
    Put(out, {18, 0x01, 0x00, 0x02, device_class, 0, kind == DeviceKind::kRootHub ? 1 : 0, 64,
              vendor & 0xFF, vendor >> 8, product & 0xFF, product >> 8, 0x00, 0x01, 1, 2, 3, 1});
    const size_t config_at = out.size();
    // The two zeros after the type hold the place of the total length.
    Put(out, {9, 0x02, 0, 0, Interface_Count(kind), 1, 0, 0x80, 50});
    switch (kind) {
        case DeviceKind::kBridge:
            Put(out, {9, 0x04, 0, 0, 2, 0xFF, 0x00, 0x00, 0});
            Put_Endpoint(out, 0x03, kBulk, 64, 0);
            Put_Endpoint(out, 0x81, kBulk, 64, 0);
            break;
        case DeviceKind::kSerialAcm:
            // Communication interface with its class descriptors and the
            // notification endpoint, then the data interface.
            Put(out, {9, 0x04, 0, 0, 1, 0x02, 0x02, 0x01, 0});
            Put(out, {5, 0x24, 0x00, 0x10, 0x01});
            Put(out, {5, 0x24, 0x01, 0x00, 0x01});
            Put(out, {4, 0x24, 0x02, 0x02});
            // Ties control interface 0 to data interface 1, so these numbers must match the two
            // interface descriptors of this case.
            Put(out, {5, 0x24, 0x06, 0x00, 0x01});
            Put_Endpoint(out, 0x82, kInterrupt, 8, 16);
            Put(out, {9, 0x04, 1, 0, 2, 0x0A, 0x00, 0x00, 0});
            Put_Endpoint(out, 0x01, kBulk, 64, 0);
            Put_Endpoint(out, 0x83, kBulk, 64, 0);
            break;
        case DeviceKind::kRootHub:
            Put(out, {9, 0x04, 0, 0, 1, 0x09, 0x00, 0x00, 0});
            Put_Endpoint(out, 0x81, kInterrupt, 4, 12);
            break;
    }
    // Counts from the configuration header, leaving out the 18 device bytes. For the bridge this
    // is 9 + 9 + 7 + 7 = 32, stored as 20 00.
    const size_t total = out.size() - config_at;
    out[config_at + 2] = static_cast<uint8_t>(total & 0xFF);
    out[config_at + 3] = static_cast<uint8_t>(total >> 8);
    return out;
}

}  // namespace zq::vbridge
