/*
 * Turns BUS/DEVICE texts and port paths into checked values, and judges a device by its USB
 * descriptors. Both text checks rest on Decimal, which takes plain digits alone. Address_Of puts
 * the library's names through the same parser as a typed address, so "1/4" and "001/004" compare
 * equal.
 */
#include "link/bridge_device.h"

#include <cstdio>

#include "link/requests.h"

namespace zq {

namespace {

// At most six digits keep v at or below 999999, so the int cannot overflow. A sign, a space or an
// empty text gives no value.
std::optional<int> Decimal(const std::string& text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::optional<DeviceAddress> Parse_Device_Address(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const auto bus = Decimal(text.substr(0, slash));
    const auto device = Decimal(text.substr(slash + 1));
    if (!bus || !device) return std::nullopt;
    return DeviceAddress{*bus, *device};
}

// Goes from dot to dot after the dash: "1-1.4" checks bus "1", then ports "1" and "4". An empty
// piece fails in Decimal, so "1-" and "1-1." are refused.
bool Is_Port_Path(const std::string& text) {
    const auto dash = text.find('-');
    if (dash == std::string::npos || !Decimal(text.substr(0, dash))) return false;
    size_t from = dash + 1;
    for (;;) {
        const auto dot = text.find('.', from);
        if (!Decimal(text.substr(from, dot == std::string::npos ? dot : dot - from))) return false;
        if (dot == std::string::npos) return true;
        from = dot + 1;
    }
}

std::optional<DeviceAddress> Address_Of(const struct usb_device* dev) {
    if (!dev || !dev->bus) return std::nullopt;
    return Parse_Device_Address(std::string(dev->bus->dirname) + "/" + dev->filename);
}

std::string Device_Name(const DeviceAddress& address) {
    char s[32];
    std::snprintf(s, sizeof s, "%03d/%03d", address.bus, address.device);
    return s;
}

std::string Device_Name(const struct usb_device* dev) {
    const auto a = Address_Of(dev);
    return a ? Device_Name(*a) : "?/?";
}

bool Has_Bridge_Ids(const struct usb_device* dev) {
    return dev && dev->descriptor.idVendor == kBridgeVendorId &&
           dev->descriptor.idProduct == kBridgeProductId;
}

bool Has_Bridge_Endpoints(const struct usb_device* dev) {
    if (!dev || !dev->config || dev->descriptor.bNumConfigurations == 0) return false;
    // The first configuration alone is looked at.
    const usb_config_descriptor& config = dev->config[0];
    for (int i = 0; i < config.bNumInterfaces; ++i) {
        const usb_interface& interface = config.interface[i];
        for (int a = 0; a < interface.num_altsetting; ++a) {
            const usb_interface_descriptor& alt = interface.altsetting[a];
            if (alt.bInterfaceNumber != kBridgeInterface) continue;
            // The flags start afresh for each alternate setting, so an out endpoint in one and an
            // in endpoint in another do not add up to a bridge.
            bool out = false, in = false;
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                const usb_endpoint_descriptor& ep = alt.endpoint[e];
                if ((ep.bmAttributes & USB_ENDPOINT_TYPE_MASK) != USB_ENDPOINT_TYPE_BULK) continue;
                out = out || ep.bEndpointAddress == kBulkOutEndpoint;
                in = in || ep.bEndpointAddress == kBulkInEndpoint;
            }
            if (out && in) return true;
        }
    }
    return false;
}

}  // namespace zq
