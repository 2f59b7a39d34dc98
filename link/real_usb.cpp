#include "link/usb_api.h"

#include <cerrno>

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
    int release_interface(usb_dev_handle* h, int i) override {
        return usb_release_interface(h, i);
    }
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
