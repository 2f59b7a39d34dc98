#include "link/usb_api.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "link/bridge_device.h"

namespace zq {
namespace {

class RealUsb final : public UsbApi {
public:
    void init() override { usb_init(); }
    int find_busses() override { return usb_find_busses(); }
    int find_devices() override { return usb_find_devices(); }
    usb_bus* get_busses() override { return usb_get_busses(); }
    usb_dev_handle* open(struct usb_device* dev) override {
        errno = 0;
        usb_dev_handle* h = usb_open(dev);
        open_errno_ = h ? 0 : errno;
        return h;
    }
    int open_errno() const override { return open_errno_; }
    int get_driver_np(usb_dev_handle* h, int i, char* name, unsigned int namelen) override {
        return usb_get_driver_np(h, i, name, namelen);
    }
    int detach_kernel_driver_np(usb_dev_handle* h, int i) override {
        return usb_detach_kernel_driver_np(h, i);
    }
    int claim_interface(usb_dev_handle* h, int i) override { return usb_claim_interface(h, i); }
    int release_interface(usb_dev_handle* h, int i) override { return usb_release_interface(h, i); }
    int close(usb_dev_handle* h) override { return usb_close(h); }
    int control_msg(usb_dev_handle* h, int requesttype, int request, int value, int index,
                    char* bytes, int size, int timeout) override {
        return usb_control_msg(h, requesttype, request, value, index, bytes, size, timeout);
    }
    int bulk_write(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override {
        return usb_bulk_write(h, ep, bytes, size, timeout);
    }
    int bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override {
        return usb_bulk_read(h, ep, bytes, size, timeout);
    }
    // sysfs has a folder per device named by its port path, holding the
    // bus and device numbers libusb 0.1 names it by.
    std::string port_path(const struct usb_device* dev) override {
        const auto address = Address_Of(dev);
        if (!address) return {};
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/sys/bus/usb/devices", ec)) {
            std::string name = entry.path().filename().string();
            if (!Is_Port_Path(name)) continue;
            int bus = 0, device = 0;
            std::ifstream(entry.path() / "busnum") >> bus;
            std::ifstream(entry.path() / "devnum") >> device;
            if (bus == address->bus && device == address->device) return name;
        }
        return {};
    }
    std::string last_error() const override {
        const char* s = usb_strerror();
        return s ? s : "";
    }

private:
    int open_errno_ = 0;
};

}  // namespace

UsbApi& real_usb() {
    static RealUsb instance;
    return instance;
}

}  // namespace zq
