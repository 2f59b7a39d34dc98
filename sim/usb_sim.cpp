/*
 * Builds libusb 0.1 bus, device and descriptor records from a layout of devices and passes
 * transfers on to the boards behind them. find_devices rebuilds the records from the layout, open
 * turns a record into a handle through the index stored in it, and a transfer looks up its handle,
 * goes through the shared unplug and time-out checks, then runs on the board under that board's
 * lock. Handles point to layout entries, not to the records, so a rescan leaves them usable, while
 * set_layout replaces the entries they refer to.
 */
#include "sim/usb_sim.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "link/requests.h"

namespace zq::sim {

// Stays in handles_ after close with open cleared, so a later call on it is recognised as a closed
// handle and its address is not given to a new one.
struct SimulatedUsb::Handle {
    SimulatedBoard* board = nullptr;
    BusDevice* device = nullptr;
    bool open = true;
};

// The configuration a device reports: one interface, with the bridge's bulk
// endpoints, or those of serial-port firmware for a device without a board.
struct SimulatedUsb::Descriptors {
    usb_endpoint_descriptor endpoints[3];
    usb_interface_descriptor alt;
    usb_interface interface;
    usb_config_descriptor config;

    // The records point at one another inside this same object, so it must stay where it was
    // built: a copy or move would leave config and interface pointing into the old one.
    explicit Descriptors(bool bridge) {
        std::memset(this, 0, sizeof *this);
        auto bulk = [](usb_endpoint_descriptor& e, uint8_t address, uint8_t type) {
            e.bLength = USB_DT_ENDPOINT_SIZE;
            e.bDescriptorType = USB_DT_ENDPOINT;
            e.bEndpointAddress = address;
            e.bmAttributes = type;
            e.wMaxPacketSize = 64;
        };
        if (bridge) {
            bulk(endpoints[0], kBulkOutEndpoint, USB_ENDPOINT_TYPE_BULK);
            bulk(endpoints[1], kBulkInEndpoint, USB_ENDPOINT_TYPE_BULK);
            alt.bNumEndpoints = 2;
        } else {
            bulk(endpoints[0], 0x82, USB_ENDPOINT_TYPE_INTERRUPT);
            bulk(endpoints[1], 0x01, USB_ENDPOINT_TYPE_BULK);
            bulk(endpoints[2], 0x83, USB_ENDPOINT_TYPE_BULK);
            alt.bNumEndpoints = 3;
        }
        alt.bLength = USB_DT_INTERFACE_SIZE;
        alt.bDescriptorType = USB_DT_INTERFACE;
        alt.bInterfaceNumber = kBridgeInterface;
        alt.endpoint = endpoints;
        interface.altsetting = &alt;
        interface.num_altsetting = 1;
        config.bLength = USB_DT_CONFIG_SIZE;
        config.bDescriptorType = USB_DT_CONFIG;
        config.bNumInterfaces = 1;
        config.interface = &interface;
    }
};

// Defined here, where Handle and Descriptors are complete types; the header only declares them,
// and destroying their containers needs the full definitions.
SimulatedUsb::SimulatedUsb() = default;
SimulatedUsb::~SimulatedUsb() = default;

std::unique_ptr<SimulatedUsb> SimulatedUsb::With_Board(const Options& options) {
    auto usb = std::make_unique<SimulatedUsb>();
    std::vector<BusDevice> bus;
    for (int i = 0; i < options.boards; ++i) {
        // The bus entry below holds a plain pointer to the board. The unique_ptr keeps the board
        // at a fixed address even when owned_boards_ grows.
        usb->owned_boards_.push_back(std::make_unique<SimulatedBoard>(options.model));
        BusDevice d{kBridgeVendorId, kBridgeProductId, usb->owned_boards_.back().get()};
        d.no_access = options.fault_no_access;
        d.kernel_driver = options.fault_kernel_driver;
        d.busy = options.fault_busy;
        bus.push_back(d);
    }
    usb->set_layout({bus});
    usb->apply(options);
    return usb;
}

void SimulatedUsb::apply(const Options& o) {
    bench_time.Configure(o);
    fault_readback = o.fault_readback;
    fault_timeout = o.fault_timeout;
    // An option of 0 is a real value, the very next transfer, so a missing option has to become -1
    // instead.
    unplug_after = o.unplug_after ? *o.unplug_after : -1;
    for (auto& board : owned_boards_) {
        board->erase_ms = o.erase_ms;
        board->erase_hang = o.erase_hang;
        board->bench = &bench_time;
        // The mask wraps the address into the flash, which relies on kSize being a power of two.
        // Without the option the value is -1, and both flash chips get the same one.
        const int32_t bad =
            o.bad_bit ? static_cast<int32_t>(*o.bad_bit & (SerialFlash::kSize - 1)) : -1;
        board->flash(0).bad_bit_address = bad;
        board->flash(1).bad_bit_address = bad;
    }
}

void SimulatedUsb::set_layout(std::vector<std::vector<BusDevice>> busses) {
    layout_ = std::move(busses);
    // Device numbers start by position on each bus; a board that comes back
    // is numbered after every device seen so far.
    for (auto& bus : layout_) {
        int position = 1;
        for (auto& d : bus) {
            // Two devices without a number get 1 and 2, and next_address_ ends at 3. A preset
            // number is kept but still raises next_address_ past it.
            if (d.address == 0) d.address = position;
            next_address_ = std::max(next_address_, d.address + 1);
            ++position;
        }
    }
    rebuild();
}

// Pointers to buses and devices from an earlier scan are invalid after this. The records live in
// deques because emplace_back there leaves earlier elements in place, so the next, prev and config
// pointers set along the way stay good.
void SimulatedUsb::rebuild() {
    busses_.clear();
    devices_.clear();
    descriptors_.clear();
    bus_devices_.clear();
    ports_.clear();
    usb_bus* prev_bus = nullptr;
    int bus_number = 1;
    for (auto& bus_devices : layout_) {
        usb_bus& bus = busses_.emplace_back();
        std::memset(&bus, 0, sizeof bus);
        std::snprintf(bus.dirname, sizeof bus.dirname, "%03d", bus_number++);
        if (prev_bus) {
            prev_bus->next = &bus;
            bus.prev = prev_bus;
        }
        prev_bus = &bus;
        struct usb_device* prev_dev = nullptr;
        int position = 0;
        for (auto& entry : bus_devices) {
            // Counted before the skip below, so an absent board still uses up its place and the
            // devices after it keep their port path.
            ++position;
            // A board that left the bus is not listed at the next scan.
            if (entry.board && !plugged_) continue;
            struct usb_device& dev = devices_.emplace_back();
            std::memset(&dev, 0, sizeof dev);
            std::snprintf(dev.filename, sizeof dev.filename, "%03d", entry.address);
            dev.devnum = static_cast<u_int8_t>(entry.address);
            dev.bus = &bus;
            dev.descriptor.idVendor = entry.vendor;
            dev.descriptor.idProduct = entry.product;
            dev.descriptor.bNumConfigurations = 1;
            dev.config = &descriptors_.emplace_back(entry.board != nullptr).config;
            // The device's index on the bus, kept where the library keeps its own handle.
            dev.dev =
                reinterpret_cast<void*>(bus_devices_.size());  // NOLINT(performance-no-int-to-ptr)
            // Pushed only after the size was stored in dev, so the stored number is this entry's
            // own index: 0 for the first device, 1 for the second, running on across buses.
            bus_devices_.push_back(&entry);
            // bus_number was already advanced when the bus was named, hence the minus 1: the
            // second place on the first bus gives "1-2".
            ports_.push_back(std::to_string(bus_number - 1) + "-" + std::to_string(position));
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

// Counts the layout without touching the records; they change only when find_devices or set_layout
// rebuilds them.
int SimulatedUsb::find_busses() {
    return static_cast<int>(layout_.size());
}

int SimulatedUsb::find_devices() {
    rebuild();
    scanned_ = true;
    return static_cast<int>(devices_.size());
}

usb_bus* SimulatedUsb::get_busses() {
    return busses_.empty() ? nullptr : &busses_.front();
}

// The index in dev->dev is valid only for the latest scan, since a rebuild numbers the listed
// devices afresh. A refusal for access sets both the errno and the reason; success clears the
// errno but leaves the last reason standing.
usb_dev_handle* SimulatedUsb::open(struct usb_device* dev) {
    const auto index = reinterpret_cast<size_t>(dev->dev);
    if (index >= bus_devices_.size()) return nullptr;
    BusDevice* device = bus_devices_[index];
    if (device->no_access) {
        open_errno_ = EACCES;
        why_ = "access denied (insufficient permissions)";
        return nullptr;
    }
    open_errno_ = 0;
    auto handle = std::make_unique<Handle>();
    handle->board = device->board;
    handle->device = device;
    handles_.push_back(std::move(handle));
    return reinterpret_cast<usb_dev_handle*>(handles_.back().get());
}

// Compares addresses and never follows h, so a null or unknown pointer simply gives nullptr.
// Closed handles are found too; callers check open themselves.
SimulatedUsb::Handle* SimulatedUsb::handle_of(usb_dev_handle* h) {
    for (auto& handle : handles_)
        if (reinterpret_cast<usb_dev_handle*>(handle.get()) == h) return handle.get();
    return nullptr;
}

void SimulatedUsb::require_open(usb_dev_handle* h, const std::function<std::string()>& call) {
    // On hardware the library follows the handle without a check: a null or
    // closed one crashes the tool or touches freed memory. Stop the run here
    // instead, naming the call, so a test that reaches this fails.
    const Handle* handle = handle_of(h);
    // The call's name comes from a function so that its text is built only when the throw below
    // needs it.
    if (handle && handle->open) return;
    throw std::logic_error(call() + (h ? " on a closed USB handle" : " on a null USB handle"));
}

std::string SimulatedUsb::Request_Name(int requesttype, int request) {
    char name[64];
    std::snprintf(name, sizeof name, "control request 0x%02x (type 0x%02x)", request & 0xFF,
                  requesttype & 0xFF);
    return name;
}

// Lets a caller record the reason and return the code in one statement. The reason stays until
// another failure replaces it.
int SimulatedUsb::fail(int code, std::string why) {
    why_ = std::move(why);
    return code;
}

// Throws on a null or closed handle, whereas release and the driver calls return -EBADF for one. A
// successful claim is not recorded, so claiming twice works, and a transfer does not check for a
// claim.
int SimulatedUsb::claim_interface(usb_dev_handle* h, int interface) {
    require_open(h, [&] { return "claim/release of interface " + std::to_string(interface); });
    Handle* handle = handle_of(h);
    if (handle->board && !plugged_) return fail(-ENODEV, "no such device (the board left the bus)");
    if (interface != kBridgeInterface) return fail(-EINVAL, "no such interface");
    if (handle->device->busy)
        return fail(-EBUSY, "device or resource busy (claimed by another program)");
    if (handle->device->kernel_driver)
        return fail(-EBUSY, "device or resource busy (a kernel driver holds the interface)");
    return 0;
}

int SimulatedUsb::release_interface(usb_dev_handle* h, int interface) {
    Handle* handle = handle_of(h);
    if (!handle || !handle->open) return fail(-EBADF, "no open device");
    if (handle->board && !plugged_) return fail(-ENODEV, "no such device (the board left the bus)");
    if (interface != kBridgeInterface) return fail(-EINVAL, "no such interface");
    return 0;
}

// Returns 0 when something holds the interface and -ENODATA when nothing does. With both flags set
// the kernel driver is the one named; the name is cut to fit namelen.
int SimulatedUsb::get_driver_np(usb_dev_handle* h, int interface, char* name,
                                unsigned int namelen) {
    Handle* handle = handle_of(h);
    if (!handle || !handle->open) return fail(-EBADF, "no open device");
    // Another program's claim shows as usbfs's own driver, as the kernel
    // reports it.
    const bool held = handle->device->kernel_driver || handle->device->busy;
    if (interface != kBridgeInterface || !held) return fail(-ENODATA, "no kernel driver");
    if (name && namelen > 0)
        std::snprintf(name, namelen, "%s", handle->device->kernel_driver ? "cdc_acm" : "usbfs");
    return 0;
}

// Frees one holder per call, the kernel driver first, so a device with both flags set needs two
// calls before a claim succeeds. The flag is cleared in the layout entry and so stays cleared
// after a rescan.
int SimulatedUsb::detach_kernel_driver_np(usb_dev_handle* h, int interface) {
    Handle* handle = handle_of(h);
    if (!handle || !handle->open) return fail(-EBADF, "no open device");
    if (interface != kBridgeInterface || (!handle->device->kernel_driver && !handle->device->busy))
        return fail(-ENODATA, "no kernel driver");
    // Like the kernel, a detach takes the interface from another program too.
    if (handle->device->kernel_driver)
        handle->device->kernel_driver = false;
    else
        handle->device->busy = false;
    return 0;
}

// The handle is only marked closed, so a second close throws instead of passing unnoticed.
int SimulatedUsb::close(usb_dev_handle* h) {
    require_open(h, [] { return std::string("close"); });
    Handle* handle = handle_of(h);
    handle->open = false;
    return 0;
}

// One flag stands for all boards, so they leave together while decoys stay. The device records
// remain listed until the next find_devices, but transfers fail at once. The flag changes before
// the callback, which may therefore scan and see the new state.
void SimulatedUsb::unplug() {
    if (!plugged_) return;
    plugged_ = false;
    if (on_bus_change) on_bus_change();
}

void SimulatedUsb::plug() {
    if (plugged_) return;
    plugged_ = true;
    // New numbers are handed out before the callback, so a scan made from it lists them. With
    // next_address_ at 3, a lone board comes back as 3 whatever number it had.
    for (auto& bus : layout_)
        for (auto& d : bus)
            if (d.board) d.address = next_address_++;
    if (on_bus_change) on_bus_change();
}

// Callers run require_open first, because the handle is used here without a null check. Transfers
// to a decoy or to a board already gone are neither counted nor charged against the countdown.
int SimulatedUsb::begin_transfer(Handle*& handle, usb_dev_handle* h, int timeout) {
    handle = handle_of(h);
    if (!handle->board) return fail(-EPIPE, "not a bridge board");
    if (!plugged_) return fail(-ENODEV, "no such device (the board left the bus)");
    ++transfers;
    // With unplug_after at 2, two transfers go on and the third finds 0 and fails. The counter is
    // set to -1 before unplug, so a board plugged in again is not dropped by the same countdown.
    if (unplug_after >= 0) {
        if (unplug_after == 0) {
            unplug_after = -1;
            unplug();
            return fail(-ENODEV, "no such device (the board left the bus)");
        }
        --unplug_after;
    }
    if (fault_timeout) {
        // The caller's whole time-out is handed to the clock, and the board never sees the
        // request.
        bench_time.Timed_Out(timeout);
        return fail(-ETIMEDOUT, "timed out (simulated fault)");
    }
    return 0;
}

// Runs after the inner call has returned and released the board's lock, so the act may itself use
// the board. Failed transfers count as well, but one that throws does not get here.
int SimulatedUsb::Passed(int result) {
    if (act_after < 0) return result;
    // With act_after at 2 the second return triggers the act; 1 and 0 both trigger it on the next
    // return.
    if (act_after > 0) --act_after;
    if (act_after == 0) {
        // Disarmed before the act runs, so transfers made by the act do not trigger it again.
        act_after = -1;
        // Taken out first: what it runs may arm the next act.
        const auto act = std::move(on_transfers_passed);
        on_transfers_passed = nullptr;
        if (act) act();
    }
    return result;
}

int SimulatedUsb::control_msg(usb_dev_handle* h, int requesttype, int request, int value, int index,
                              char* bytes, int size, int timeout) {
    return Passed(
        control_msg_to_board(h, requesttype, request, value, index, bytes, size, timeout));
}

int SimulatedUsb::control_msg_to_board(usb_dev_handle* h, int requesttype, int request, int value,
                                       int index, char* bytes, int size, int timeout) {
    require_open(h, [&] { return Request_Name(requesttype, request); });
    Handle* handle;
    if (int r = begin_transfer(handle, h, timeout)) return r;
    // Charged before the checks below, so a request they refuse costs time as well.
    bench_time.Control(size);
    if (value != 0 || index != 0) return fail(-EPIPE, "wValue and wIndex must be 0");
    auto* data = reinterpret_cast<uint8_t*>(bytes);
    int result;
    // Held until the return, so the reason read at the end belongs to this request and not to one
    // served in between.
    const std::lock_guard serving(handle->board->access);
    if (requesttype == kRequestTypeOut) {
        result = handle->board->control_out(request, data, size);
    } else if (requesttype == kRequestTypeIn) {
        // Only reads fail under this fault; writes still reach the board.
        if (fault_readback) return fail(-ETIMEDOUT, "read-back failed (simulated fault)");
        result = handle->board->control_in(request, data, size);
    } else {
        return fail(-EPIPE, "request type must be 0x41 or 0xc1");
    }
    if (result < 0) why_ = handle->board->why();
    return result;
}

// Shared by both directions: the caller passes the board method to run and the one endpoint it
// accepts, and that endpoint also selects the wording of errors and the clock charge.
int SimulatedUsb::bulk(usb_dev_handle* h, int ep, int expected_ep, uint8_t* bytes, int size,
                       int timeout, int (SimulatedBoard::*transfer)(uint8_t*, int)) {
    // Named only when it fails: every transfer of a flash run passes here.
    require_open(h, [&] {
        char call[48];
        std::snprintf(call, sizeof call, "bulk %s endpoint 0x%02x",
                      expected_ep == kBulkOutEndpoint ? "write to" : "read from", ep & 0xFF);
        return std::string(call);
    });
    Handle* handle;
    if (int r = begin_transfer(handle, h, timeout)) return r;
    // Checked after begin_transfer, so a wrong endpoint still uses up one step of the unplug
    // countdown, though no bulk time is charged.
    if (ep != expected_ep)
        return fail(-EPIPE, expected_ep == kBulkOutEndpoint
                                ? "bulk write to an endpoint other than 3"
                                : "bulk read from an endpoint other than 0x81");
    int result;
    {
        const std::lock_guard serving(handle->board->access);
        result = (handle->board->*transfer)(bytes, size);
    }
    if (result < 0) why_ = handle->board->why();
    // A negative result is an error code, not a length, so the clock is charged for 0 bytes then.
    if (expected_ep == kBulkOutEndpoint)
        bench_time.Bulk_Out(std::max(result, 0), handle->board->pages);
    else
        bench_time.Bulk_In(std::max(result, 0));
    return result;
}

int SimulatedUsb::bulk_write(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) {
    return Passed(bulk(h, ep, kBulkOutEndpoint, reinterpret_cast<uint8_t*>(bytes), size, timeout,
                       &SimulatedBoard::bulk_out));
}

int SimulatedUsb::bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) {
    return Passed(bulk(h, ep, kBulkInEndpoint, reinterpret_cast<uint8_t*>(bytes), size, timeout,
                       &SimulatedBoard::bulk_in));
}

}  // namespace zq::sim

namespace zq::sim {

std::string SimulatedUsb::port_path(const struct usb_device* dev) {
    // A null dev yields index 0, which would match the first port, so the return tests dev again
    // and gives an empty string.
    const auto index = reinterpret_cast<size_t>(dev ? dev->dev : nullptr);
    return dev && index < ports_.size() ? ports_[index] : std::string();
}

}  // namespace zq::sim
