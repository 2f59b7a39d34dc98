// The call table over the system's libusb 1.0. It keeps the libusb 0.1
// calls and results the link is written against (a negative errno for a
// failure, the byte count for a transfer) and builds their bus and device
// lists from libusb 1.0's, which reads descriptors from sysfs: a device the
// user may not open is still seen, and the user is told about the rule.
#include "link/usb_api.h"

#include <libusb.h>

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "link/bridge_device.h"

namespace zq {
namespace {

// libusb 1.0's error codes as the errno values libusb 0.1 returned.
int Errno_Of(int code) {
    switch (code) {
        case LIBUSB_ERROR_IO:
            return EIO;
        case LIBUSB_ERROR_INVALID_PARAM:
            return EINVAL;
        case LIBUSB_ERROR_ACCESS:
            return EACCES;
        case LIBUSB_ERROR_NO_DEVICE:
            return ENODEV;
        case LIBUSB_ERROR_NOT_FOUND:
            return ENOENT;
        case LIBUSB_ERROR_BUSY:
            return EBUSY;
        case LIBUSB_ERROR_TIMEOUT:
            return ETIMEDOUT;
        case LIBUSB_ERROR_OVERFLOW:
            return EOVERFLOW;
        case LIBUSB_ERROR_PIPE:
            return EPIPE;
        case LIBUSB_ERROR_INTERRUPTED:
            return EINTR;
        case LIBUSB_ERROR_NO_MEM:
            return ENOMEM;
        case LIBUSB_ERROR_NOT_SUPPORTED:
            return ENOSYS;
        default:
            return EIO;
    }
}

// libusb 1.0's descriptor structures begin with the fields USB defines, in
// the order and sizes libusb 0.1's have: the same bytes, copied as one.
template <class To, class From>
void Copy_Usb_Fields(To& to, const From& from, size_t usb_bytes) {
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    if (usb_bytes <= sizeof(To) && usb_bytes <= sizeof(From)) std::memcpy(&to, &from, usb_bytes);
}

// One device of the last scan in libusb 0.1's shape, with the storage its
// descriptor pointers point into.
struct ScannedDevice {
    usb_device device{};
    usb_config_descriptor config{};
    std::vector<usb_interface> interfaces;
    std::vector<std::vector<usb_interface_descriptor>> alternates;
    std::vector<std::vector<std::vector<usb_endpoint_descriptor>>> endpoints;
    libusb_device* libusb = nullptr;
};

// An open device, and the interfaces whose kernel driver was detached: each
// is given back when the device is closed.
struct OpenDevice {
    libusb_device_handle* handle = nullptr;
    std::vector<int> detached;
};

class RealUsb final : public UsbApi {
public:
    ~RealUsb() override {
        // At exit every board still open is let go, and a driver detached
        // to claim it is bound again.
        while (!open_.empty()) close(reinterpret_cast<usb_dev_handle*>(open_.back().get()));
        Forget_Scan();
        if (context_) libusb_exit(context_);
    }

    void init() override {
        if (context_) return;
        const int r = libusb_init(&context_);
        if (r < 0) {
            context_ = nullptr;
            Note(r);
        }
    }
    int find_busses() override { return static_cast<int>(busses_.size()); }
    int find_devices() override;
    usb_bus* get_busses() override { return busses_.empty() ? nullptr : &busses_.front(); }

    usb_dev_handle* open(struct usb_device* dev) override {
        open_errno_ = ENODEV;
        if (!dev || !dev->dev) return nullptr;
        libusb_device_handle* h = nullptr;
        const int r = libusb_open(static_cast<libusb_device*>(dev->dev), &h);
        if (r < 0) {
            open_errno_ = Errno_Of(r);
            Note(r);
            return nullptr;
        }
        open_errno_ = 0;
        auto d = std::make_unique<OpenDevice>();
        d->handle = h;
        open_.push_back(std::move(d));
        return reinterpret_cast<usb_dev_handle*>(open_.back().get());
    }
    int open_errno() const override { return open_errno_; }

    int claim_interface(usb_dev_handle* h, int i) override {
        OpenDevice* d = Of(h);
        return d ? Result(libusb_claim_interface(d->handle, i)) : -ENODEV;
    }
    int release_interface(usb_dev_handle* h, int i) override {
        OpenDevice* d = Of(h);
        return d ? Result(libusb_release_interface(d->handle, i)) : -ENODEV;
    }
    int close(usb_dev_handle* h) override {
        OpenDevice* d = Of(h);
        if (!d) return -ENODEV;
        // A driver taken for the run goes back (the kernel refuses while
        // this program still holds the interface, so let go of it first).
        for (int i : d->detached) {
            libusb_release_interface(d->handle, i);
            libusb_attach_kernel_driver(d->handle, i);
        }
        libusb_close(d->handle);
        open_.erase(
            std::find_if(open_.begin(), open_.end(),
                         [d](const std::unique_ptr<OpenDevice>& o) { return o.get() == d; }));
        return 0;
    }

    int control_msg(usb_dev_handle* h, int requesttype, int request, int value, int index,
                    char* bytes, int size, int timeout) override {
        OpenDevice* d = Of(h);
        if (!d) return -ENODEV;
        return Result(libusb_control_transfer(
            d->handle, static_cast<uint8_t>(requesttype), static_cast<uint8_t>(request),
            static_cast<uint16_t>(value), static_cast<uint16_t>(index),
            reinterpret_cast<unsigned char*>(bytes), static_cast<uint16_t>(size),
            static_cast<unsigned>(timeout)));
    }
    int bulk_write(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override {
        return Bulk(h, ep, bytes, size, timeout);
    }
    int bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override {
        return Bulk(h, ep, bytes, size, timeout);
    }

    // libusb 1.0 says whether a kernel driver holds the interface, not
    // which: sysfs names it. Another program's claim is no kernel driver.
    int get_driver_np(usb_dev_handle* h, int i, char* name, unsigned int namelen) override {
        OpenDevice* d = Of(h);
        if (!d || !name || namelen == 0) return -EINVAL;
        const int r = libusb_kernel_driver_active(d->handle, i);
        if (r < 0) return Result(r);
        if (r == 0) return -ENODATA;
        std::string driver = Driver_Name(libusb_get_device(d->handle), i);
        if (driver.empty()) driver = "unknown";
        std::snprintf(name, namelen, "%s", driver.c_str());
        return 0;
    }
    int detach_kernel_driver_np(usb_dev_handle* h, int i) override {
        OpenDevice* d = Of(h);
        if (!d) return -ENODEV;
        const int r = libusb_detach_kernel_driver(d->handle, i);
        if (r == 0) d->detached.push_back(i);
        return Result(r);
    }

    std::string port_path(const struct usb_device* dev) override {
        return dev && dev->dev ? Port_Path(static_cast<libusb_device*>(dev->dev)) : "";
    }
    std::string last_error() const override { return why_; }

private:
    static std::string Port_Path(libusb_device* d) {
        uint8_t ports[8];
        const int n = libusb_get_port_numbers(d, ports, sizeof ports);
        if (n <= 0) return {};
        std::string path = std::to_string(libusb_get_bus_number(d)) + "-";
        for (int i = 0; i < n; ++i) path += (i ? "." : "") + std::to_string(ports[i]);
        return path;
    }
    static std::string Driver_Name(libusb_device* d, int interface) {
        const std::string port = Port_Path(d);
        if (port.empty()) return {};
        std::error_code ec;
        const std::string suffix = "." + std::to_string(interface);
        for (const auto& e : std::filesystem::directory_iterator("/sys/bus/usb/devices", ec)) {
            const std::string n = e.path().filename().string();
            if (!n.starts_with(port + ":") || !n.ends_with(suffix)) continue;
            const auto target = std::filesystem::read_symlink(e.path() / "driver", ec);
            if (!ec) return target.filename().string();
        }
        return {};
    }
    OpenDevice* Of(usb_dev_handle* h) {
        auto* d = reinterpret_cast<OpenDevice*>(h);
        for (const auto& o : open_)
            if (o.get() == d) return d;
        why_ = "not an open device";
        return nullptr;
    }
    int Note(int code) {
        why_ = libusb_strerror(static_cast<libusb_error>(code));
        return code;
    }
    // A count stays a count; a failure becomes -errno with its words kept.
    int Result(int code) {
        if (code >= 0) {
            why_.clear();
            return code;
        }
        Note(code);
        return -Errno_Of(code);
    }
    int Bulk(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) {
        OpenDevice* d = Of(h);
        if (!d) return -ENODEV;
        int done = 0;
        const int r = libusb_bulk_transfer(d->handle, static_cast<unsigned char>(ep),
                                           reinterpret_cast<unsigned char*>(bytes), size, &done,
                                           static_cast<unsigned>(timeout));
        if (r == 0) return Result(done);
        const int result = Result(r);
        // A stalled endpoint stays halted until cleared: clear it, so the
        // next step can use it; this transfer still failed.
        if (r == LIBUSB_ERROR_PIPE) {
            libusb_clear_halt(d->handle, static_cast<unsigned char>(ep));
            why_ = "the board stalled the endpoint (halt cleared)";
        }
        return result;
    }
    void Forget_Scan() {
        busses_.clear();
        for (ScannedDevice& s : devices_) libusb_unref_device(s.libusb);
        devices_.clear();
    }
    static void Fill(ScannedDevice& s, const libusb_config_descriptor& c);

    libusb_context* context_ = nullptr;
    std::deque<usb_bus> busses_;
    std::deque<ScannedDevice> devices_;
    std::vector<std::unique_ptr<OpenDevice>> open_;
    int open_errno_ = 0;
    std::string why_;
};

void RealUsb::Fill(ScannedDevice& s, const libusb_config_descriptor& c) {
    Copy_Usb_Fields(s.config, c, offsetof(usb_config_descriptor, MaxPower) + 1);
    s.interfaces.resize(c.bNumInterfaces);
    s.alternates.resize(c.bNumInterfaces);
    s.endpoints.resize(c.bNumInterfaces);
    for (int i = 0; i < c.bNumInterfaces; ++i) {
        const libusb_interface& in = c.interface[i];
        s.alternates[i].resize(static_cast<size_t>(in.num_altsetting));
        s.endpoints[i].resize(static_cast<size_t>(in.num_altsetting));
        for (int a = 0; a < in.num_altsetting; ++a) {
            const libusb_interface_descriptor& from = in.altsetting[a];
            usb_interface_descriptor& to = s.alternates[i][a];
            Copy_Usb_Fields(to, from, offsetof(usb_interface_descriptor, iInterface) + 1);
            auto& eps = s.endpoints[i][a];
            for (int e = 0; e < from.bNumEndpoints; ++e) {
                Copy_Usb_Fields(eps.emplace_back(), from.endpoint[e],
                                offsetof(usb_endpoint_descriptor, bSynchAddress) + 1);
            }
            to.endpoint = eps.empty() ? nullptr : eps.data();
        }
        s.interfaces[i].altsetting = s.alternates[i].data();
        s.interfaces[i].num_altsetting = in.num_altsetting;
    }
    s.config.interface = s.interfaces.data();
}

int RealUsb::find_devices() {
    Forget_Scan();
    if (!context_) return 0;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context_, &list);
    if (n < 0) return Note(static_cast<int>(n)), -Errno_Of(static_cast<int>(n));
    // Bus by bus, each in device-number order: the order a person reads
    // lsusb in, and the same at every scan.
    std::map<int, std::map<int, libusb_device*>> by_bus;
    for (ssize_t i = 0; i < n; ++i)
        by_bus[libusb_get_bus_number(list[i])][libusb_get_device_address(list[i])] = list[i];
    for (auto& [bus_number, devices] : by_bus) {
        usb_bus& bus = busses_.emplace_back();
        std::snprintf(bus.dirname, sizeof bus.dirname, "%03d", bus_number);
        if (busses_.size() > 1) {
            usb_bus& before = busses_[busses_.size() - 2];
            before.next = &bus;
            bus.prev = &before;
        }
        usb_device* last = nullptr;
        for (auto& [address, d] : devices) {
            ScannedDevice& s = devices_.emplace_back();
            s.libusb = libusb_ref_device(d);
            usb_device& dev = s.device;
            std::snprintf(dev.filename, sizeof dev.filename, "%03d", address);
            dev.bus = &bus;
            dev.devnum = static_cast<uint8_t>(address);
            dev.dev = d;
            libusb_device_descriptor dd{};
            if (libusb_get_device_descriptor(d, &dd) == 0)
                Copy_Usb_Fields(dev.descriptor, dd, sizeof dev.descriptor);
            libusb_config_descriptor* config = nullptr;
            if (libusb_get_config_descriptor(d, 0, &config) == 0) {
                Fill(s, *config);
                libusb_free_config_descriptor(config);
                dev.config = &s.config;
            }
            if (last) {
                last->next = &dev;
                dev.prev = last;
            } else {
                bus.devices = &dev;
            }
            last = &dev;
        }
    }
    libusb_free_device_list(list, 1);
    return static_cast<int>(devices_.size());
}

}  // namespace

UsbApi& real_usb() {
    static RealUsb instance;
    return instance;
}

}  // namespace zq
