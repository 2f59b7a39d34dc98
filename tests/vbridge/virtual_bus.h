// The testbed: a USB bus in an emulated sysfs and /dev/bus/usb, with a root
// hub at device 1 and virtual devices plugged in and out with uevents, as
// udev would announce them.
#pragma once

#include <umockdev.h>

#include <memory>
#include <string>
#include <vector>

#include "usbfs_device.h"

namespace zq::vbridge {

class VirtualBus {
public:
    VirtualBus();
    ~VirtualBus();

    // The folder a program's umockdev preload looks in (UMOCKDEV_DIR).
    std::string root() const;

    // Plugs a device in: its sysfs entry, its node, its handler. The node's
    // mode is what udev would have left (0664 for a user without a rule).
    UsbfsDevice& Plug(const DeviceSetup& setup, unsigned mode = 0666);
    // Takes a device out: the "remove" uevent, the sysfs entry and node go.
    void Unplug(UsbfsDevice& device);
    UsbfsDevice& root_hub() { return *root_hub_; }
    const std::vector<std::unique_ptr<UsbfsDevice>>& devices() const { return devices_; }

    // Lets another user reach the testbed (a tool run as nobody).
    void Open_To_Others();

private:
    struct Entry {
        UsbfsDevice* device;
        std::string syspath;
        std::string node;
    };
    std::string Add_To_Sysfs(const DeviceSetup& setup, const std::string& node);

    UMockdevTestbed* testbed_ = nullptr;
    std::string hub_syspath_;
    UsbfsDevice* root_hub_ = nullptr;
    std::vector<std::unique_ptr<UsbfsDevice>> devices_;
    std::vector<Entry> plugged_;
};

}  // namespace zq::vbridge
