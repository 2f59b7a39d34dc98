// The libusb 0.1 calls the link makes, as one small table. The real table
// carries them out with the system's libusb 1.0; the simulated board
// implements the same calls, so the bus walk, the link state and every
// request run the same code either way.
#pragma once

#include "link/usb_types.h"

#include <cerrno>

#include <string>

namespace zq {

class UsbApi {
public:
    virtual ~UsbApi() = default;

    virtual void init() = 0;
    virtual int find_busses() = 0;
    virtual int find_devices() = 0;
    virtual usb_bus* get_busses() = 0;
    virtual usb_dev_handle* open(struct usb_device* dev) = 0;
    virtual int claim_interface(usb_dev_handle* h, int interface) = 0;
    virtual int release_interface(usb_dev_handle* h, int interface) = 0;
    virtual int close(usb_dev_handle* h) = 0;
    virtual int control_msg(usb_dev_handle* h, int requesttype, int request, int value, int index,
                            char* bytes, int size, int timeout) = 0;
    virtual int bulk_write(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) = 0;
    virtual int bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) = 0;

    // Kernel driver handling (Linux): the name of the driver holding an
    // interface (0 when one does, negative when none), and detaching it.
    // A table without them sees no driver.
    virtual int get_driver_np(usb_dev_handle*, int /*interface*/, char* /*name*/,
                              unsigned int /*namelen*/) {
        return -ENODATA;
    }
    virtual int detach_kernel_driver_np(usb_dev_handle*, int /*interface*/) { return -ENODATA; }
    // The errno of the last open that returned no handle (EACCES when the
    // user may not open the device); 0 if unknown.
    virtual int open_errno() const { return 0; }

    // The device's port path as sysfs names it ("1-1.4": bus 1, hub port 1,
    // then port 4), which stays the same when the board is plugged in again
    // at the same socket; empty if unknown.
    virtual std::string port_path(const struct usb_device* /*dev*/) { return {}; }

    // Why the last call failed, in words, for the trace; empty if unknown.
    virtual std::string last_error() const = 0;
};

// The table over the system's libusb 1.0 library. At exit it lets go of every
// board still open and binds a kernel driver it detached again.
UsbApi& real_usb();

}  // namespace zq
