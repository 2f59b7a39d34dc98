#include "sim/usb_sim.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "link/requests.h"

namespace zq::sim {

struct SimulatedUsb::Handle {
    SimulatedBoard* board = nullptr;
    bool open = true;
};

SimulatedUsb::SimulatedUsb() = default;
SimulatedUsb::~SimulatedUsb() = default;

std::unique_ptr<SimulatedUsb> SimulatedUsb::With_Board(const Options& options) {
    auto usb = std::make_unique<SimulatedUsb>();
    usb->owned_board_ = std::make_unique<SimulatedBoard>(options.model);
    usb->set_layout({{DeviceSpec{kBridgeVendorId, kBridgeProductId, usb->owned_board_.get()}}});
    usb->apply(options);
    return usb;
}

void SimulatedUsb::apply(const Options& o) {
    latency_usb = o.latency_usb;
    fault_readback = o.fault_readback;
    fault_timeout = o.fault_timeout;
    unplug_after = o.unplug_after ? *o.unplug_after : -1;
    if (owned_board_) {
        owned_board_->erase_ms = o.erase_ms;
        owned_board_->erase_hang = o.erase_hang;
        const int32_t bad = o.bad_bit ? static_cast<int32_t>(*o.bad_bit & (SerialFlash::kSize - 1)) : -1;
        owned_board_->flash(0).bad_bit_address = bad;
        owned_board_->flash(1).bad_bit_address = bad;
    }
}

void SimulatedUsb::set_layout(std::vector<std::vector<DeviceSpec>> busses) {
    layout_ = std::move(busses);
    rebuild();
}

void SimulatedUsb::rebuild() {
    busses_.clear();
    devices_.clear();
    device_specs_.clear();
    usb_bus* prev_bus = nullptr;
    int bus_number = 1;
    for (const auto& bus_devices : layout_) {
        usb_bus& bus = busses_.emplace_back();
        std::memset(&bus, 0, sizeof bus);
        std::snprintf(bus.dirname, sizeof bus.dirname, "%03d", bus_number++);
        if (prev_bus) {
            prev_bus->next = &bus;
            bus.prev = prev_bus;
        }
        prev_bus = &bus;
        struct usb_device* prev_dev = nullptr;
        int address = 1;
        for (const auto& entry : bus_devices) {
            // A board that left the bus is not listed at the next scan.
            if (entry.board && !plugged_) continue;
            struct usb_device& dev = devices_.emplace_back();
            std::memset(&dev, 0, sizeof dev);
            std::snprintf(dev.filename, sizeof dev.filename, "%03d", address);
            dev.devnum = static_cast<u_int8_t>(address++);
            dev.bus = &bus;
            dev.descriptor.idVendor = entry.vendor;
            dev.descriptor.idProduct = entry.product;
            dev.dev = reinterpret_cast<void*>(device_specs_.size());
            device_specs_.push_back(entry);
            if (prev_dev) {
                prev_dev->next = &dev;
                dev.prev = prev_dev;
            } else {
                bus.devices = &dev;
            }
            prev_dev = &dev;
        }
    }
}

int SimulatedUsb::find_busses() { return static_cast<int>(layout_.size()); }

int SimulatedUsb::find_devices() {
    rebuild();
    scanned_ = true;
    return static_cast<int>(devices_.size());
}

usb_bus* SimulatedUsb::get_busses() { return busses_.empty() ? nullptr : &busses_.front(); }

usb_dev_handle* SimulatedUsb::open(struct usb_device* dev) {
    const auto index = reinterpret_cast<size_t>(dev->dev);
    if (index >= device_specs_.size()) return nullptr;
    auto handle = std::make_unique<Handle>();
    handle->board = device_specs_[index].board;
    handles_.push_back(std::move(handle));
    return reinterpret_cast<usb_dev_handle*>(handles_.back().get());
}

SimulatedUsb::Handle* SimulatedUsb::handle_of(usb_dev_handle* h) {
    for (auto& handle : handles_)
        if (reinterpret_cast<usb_dev_handle*>(handle.get()) == h) return handle.get();
    return nullptr;
}

void SimulatedUsb::require_open(usb_dev_handle* h, const std::string& call) {
    // On hardware the library follows the handle without a check: a null or
    // closed one crashes the tool or touches freed memory. Stop the run here
    // instead, naming the call, so a test that reaches this fails.
    const Handle* handle = handle_of(h);
    if (handle && handle->open) return;
    throw std::logic_error(call + (h ? " on a closed USB handle" : " on a null USB handle"));
}

std::string SimulatedUsb::Request_Name(int requesttype, int request) {
    char name[64];
    std::snprintf(name, sizeof name, "control request 0x%02x (type 0x%02x)", request & 0xFF,
                  requesttype & 0xFF);
    return name;
}

int SimulatedUsb::fail(int code, std::string why) {
    why_ = std::move(why);
    return code;
}

int SimulatedUsb::claim_interface(usb_dev_handle* h, int interface) {
    require_open(h, "claim/release of interface " + std::to_string(interface));
    Handle* handle = handle_of(h);
    if (handle->board && !plugged_) return fail(-ENODEV, "no such device (the board left the bus)");
    if (interface != kBridgeInterface) return fail(-EINVAL, "no such interface");
    return 0;
}

int SimulatedUsb::release_interface(usb_dev_handle* h, int interface) {
    return claim_interface(h, interface);
}

int SimulatedUsb::close(usb_dev_handle* h) {
    require_open(h, "close");
    Handle* handle = handle_of(h);
    handle->open = false;
    return 0;
}

void SimulatedUsb::unplug() {
    if (!plugged_) return;
    plugged_ = false;
    if (on_bus_change) on_bus_change();
}

void SimulatedUsb::plug() {
    if (plugged_) return;
    plugged_ = true;
    if (on_bus_change) on_bus_change();
}

int SimulatedUsb::begin_transfer(Handle*& handle, usb_dev_handle* h, int timeout) {
    handle = handle_of(h);
    if (!handle->board) return fail(-EPIPE, "not a bridge board");
    if (!plugged_) return fail(-ENODEV, "no such device (the board left the bus)");
    ++transfers;
    if (unplug_after >= 0) {
        if (unplug_after == 0) {
            unplug_after = -1;
            unplug();
            return fail(-ENODEV, "no such device (the board left the bus)");
        }
        --unplug_after;
    }
    if (fault_timeout) {
        if (latency_usb) std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
        return fail(-ETIMEDOUT, "timed out (simulated fault)");
    }
    if (latency_usb) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

int SimulatedUsb::control_msg(usb_dev_handle* h, int requesttype, int request, int value,
                              int index, char* bytes, int size, int timeout) {
    require_open(h, Request_Name(requesttype, request));
    Handle* handle;
    if (int r = begin_transfer(handle, h, timeout)) return r;
    if (value != 0 || index != 0) return fail(-EPIPE, "wValue and wIndex must be 0");
    auto* data = reinterpret_cast<uint8_t*>(bytes);
    int result;
    if (requesttype == kRequestTypeOut) {
        result = handle->board->control_out(request, data, size);
    } else if (requesttype == kRequestTypeIn) {
        if (fault_readback) return fail(-ETIMEDOUT, "read-back failed (simulated fault)");
        result = handle->board->control_in(request, data, size);
    } else {
        return fail(-EPIPE, "request type must be 0x41 or 0xc1");
    }
    if (result < 0) why_ = handle->board->why();
    return result;
}

int SimulatedUsb::bulk(usb_dev_handle* h, int ep, int expected_ep, uint8_t* bytes, int size,
                       int timeout, int (SimulatedBoard::*transfer)(uint8_t*, int)) {
    char call[48];
    std::snprintf(call, sizeof call, "bulk %s endpoint 0x%02x",
                  expected_ep == kBulkOutEndpoint ? "write to" : "read from", ep & 0xFF);
    require_open(h, call);
    Handle* handle;
    if (int r = begin_transfer(handle, h, timeout)) return r;
    if (ep != expected_ep)
        return fail(-EPIPE, expected_ep == kBulkOutEndpoint
                                ? "bulk write to an endpoint other than 3"
                                : "bulk read from an endpoint other than 0x81");
    if (latency_usb) std::this_thread::sleep_for(std::chrono::microseconds(size));  // 1 MB/s
    const int result = (handle->board->*transfer)(bytes, size);
    if (result < 0) why_ = handle->board->why();
    return result;
}

int SimulatedUsb::bulk_write(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) {
    return bulk(h, ep, kBulkOutEndpoint, reinterpret_cast<uint8_t*>(bytes), size, timeout,
                &SimulatedBoard::bulk_out);
}

int SimulatedUsb::bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) {
    return bulk(h, ep, kBulkInEndpoint, reinterpret_cast<uint8_t*>(bytes), size, timeout,
                &SimulatedBoard::bulk_in);
}

}  // namespace zq::sim
