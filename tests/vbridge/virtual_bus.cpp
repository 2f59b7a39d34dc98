/*
 * Builds an emulated USB bus on a umockdev testbed, beginning with a root hub. Plug attaches a
 * device's ioctl handler to its node path, writes its sysfs record, sets the node's mode and then
 * announces it with an "add" uevent; Unplug goes the other way. The hub has to come first, because
 * the sysfs path of a later device is built under hub_syspath_. devices_ owns the device objects
 * and keeps them after an unplug, while plugged_ lists those now on the bus, with plain pointers
 * into devices_.
 */
#include "virtual_bus.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace zq::vbridge {

namespace {

// Sysfs shows vendor and product ids as four lowercase digits without a prefix, so 2 becomes
// "0002". The mask keeps the result to four digits.
std::string Hex4(unsigned v) {
    char t[8];
    std::snprintf(t, sizeof t, "%04x", v & 0xFFFF);
    return t;
}

// Bus 1, device 2 gives "/dev/bus/usb/001/002". Add_To_Sysfs cuts the bus and device numbers out
// at offsets 13 and 17, so the padding to three digits must stay.
std::string Node_Of(const DeviceSetup& s) {
    char t[32];
    std::snprintf(t, sizeof t, "/dev/bus/usb/%03d/%03d", s.bus, s.devnum);
    return t;
}

}  // namespace

VirtualBus::VirtualBus() {
    testbed_ = umockdev_testbed_new();
    DeviceSetup hub;
    hub.kind = DeviceKind::kRootHub;
    hub.vendor = 0x1d6b;
    hub.product = 0x0002;
    hub.devnum = 1;
    root_hub_ = &Plug(hub);
}

VirtualBus::~VirtualBus() {
    for (auto& e : plugged_) umockdev_testbed_detach_ioctl(testbed_, e.node.c_str(), nullptr);
    g_object_unref(testbed_);
}

std::string VirtualBus::root() const {
    // The returned string belongs to the caller, so it is copied and then freed.
    gchar* dir = umockdev_testbed_get_root_dir(testbed_);
    std::string r = dir;
    g_free(dir);
    return r;
}

// Names follow the kernel's pattern: the hub of bus 1 is "usb1", and device 2 on it is "1-1", its
// port taken as the device number less one. Records hold paths without "/sys", so that prefix is
// cut from the hub's path here and put back on the returned one.
std::string VirtualBus::Add_To_Sysfs(const DeviceSetup& s, const std::string& node) {
    const bool hub = s.kind == DeviceKind::kRootHub;
    const std::string name = hub ? "usb" + std::to_string(s.bus)
                                 : std::to_string(s.bus) + "-" + std::to_string(s.devnum - 1);
    const std::string devpath = hub ? "/devices/" + name : hub_syspath_.substr(4) + "/" + name;
    char product[32];
    std::snprintf(product, sizeof product, "%x/%x/100", s.vendor, s.product);
    // Each bus has 128 minors: bus 1 device 2 gets 1, bus 2 device 1 gets 128.
    const int minor = (s.bus - 1) * 128 + s.devnum - 1;
    std::string hex;
    for (uint8_t b : Descriptors_Of(s.kind, s.vendor, s.product)) {
        char t[3];
        std::snprintf(t, sizeof t, "%02x", b);
        hex += t;
    }
    // The record format umockdev reads: path, node, properties, attributes.
    const std::string record =
        "P: " + devpath + "\nN: " + node.substr(5) + "\nE: DEVNAME=" + node +
        "\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\nE: BUSNUM=" + node.substr(13, 3) +
        "\nE: DEVNUM=" + node.substr(17, 3) + "\nE: PRODUCT=" + product +
        "\nE: MAJOR=189\nE: MINOR=" + std::to_string(minor) + "\nA: idVendor=" + Hex4(s.vendor) +
        "\nA: idProduct=" + Hex4(s.product) + "\nA: busnum=" + std::to_string(s.bus) +
        "\nA: devnum=" + std::to_string(s.devnum) + "\nA: bDeviceClass=" + (hub ? "09" : "00") +
        "\nA: speed=480\nA: bConfigurationValue=1\nA: dev=189:" + std::to_string(minor) +
        "\nH: descriptors=" + hex + "\n";
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, record.c_str(), &error)) {
        // The message belongs to the error, so it is copied before the error is freed.
        const std::string why = error ? error->message : "unknown";
        if (error) g_error_free(error);
        throw std::runtime_error("umockdev refused the device " + node + ": " + why);
    }
    // The interface a kernel driver is bound to, named by its driver link
    // as sysfs has it (the name a program reads; whether it is bound now
    // the handler says).
    if (!s.kernel_driver.empty()) {
        const std::string interface =
            "P: " + devpath + "/" + name +
            ":1.0\nE: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\n"
            "A: bInterfaceNumber=00\nL: driver=../../../../bus/usb/drivers/" +
            s.kernel_driver + "\n";
        if (!umockdev_testbed_add_from_string(testbed_, interface.c_str(), &error)) {
            const std::string why = error ? error->message : "unknown";
            if (error) g_error_free(error);
            throw std::runtime_error("umockdev refused the interface of " + node + ": " + why);
        }
    }
    return "/sys" + devpath;
}

UsbfsDevice& VirtualBus::Plug(const DeviceSetup& setup, unsigned mode) {
    const std::string node = Node_Of(setup);
    // Held by pointer, so the returned reference stays valid when the vector grows.
    devices_.push_back(std::make_unique<UsbfsDevice>(setup));
    UsbfsDevice& device = *devices_.back();
    // The handler first: a scan running meanwhile must not find a node
    // that nothing answers.
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), device.handler(), &error)) {
        std::string why = error ? error->message : "unknown";
        if (error) g_error_free(error);
        throw std::runtime_error("umockdev cannot attach to " + node + ": " + why);
    }
    const std::string syspath = Add_To_Sysfs(setup, node);
    if (setup.kind == DeviceKind::kRootHub) hub_syspath_ = syspath;
    const std::string file = root() + node;
    if (chmod(file.c_str(), mode) != 0) std::perror(("vbridge: chmod " + file).c_str());
    plugged_.push_back({&device, syspath, node});
    // Sent last, so a listener that reacts at once finds the record, node, mode and handler in
    // place.
    umockdev_testbed_uevent(testbed_, syspath.c_str(), "add");
    return device;
}

// The object stays in devices_, so the caller's reference remains usable. For a device no longer
// in plugged_ only the mark is set.
void VirtualBus::Unplug(UsbfsDevice& device) {
    device.Mark_Removed();
    for (auto it = plugged_.begin(); it != plugged_.end(); ++it) {
        if (it->device != &device) continue;
        // The event goes out while the sysfs entry still exists, since umockdev reads the device's
        // properties from there.
        umockdev_testbed_uevent(testbed_, it->syspath.c_str(), "remove");
        umockdev_testbed_remove_device(testbed_, it->syspath.c_str());
        // The node goes with the device; a program holding it open keeps
        // getting ENODEV from the handler.
        std::filesystem::remove(root() + it->node);
        plugged_.erase(it);
        return;
    }
}

// Works on the files present now, so devices plugged later are not covered.
void VirtualBus::Open_To_Others() {
    namespace fs = std::filesystem;
    const fs::path top = root();
    // libusb's udev monitor makes its uevent socket in the testbed's top
    // folder: the other user must be able to create it there.
    chmod(top.c_str(), 01777);
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        // chmod follows links and would change the target instead.
        if (entry.is_symlink()) continue;
        if (entry.is_directory()) {
            chmod(entry.path().c_str(), 0755);
        } else if (entry.is_socket()) {
            chmod(entry.path().c_str(), 0777);  // a unix socket needs write to connect
        } else if (!entry.path().string().starts_with((top / "dev").string())) {
            // Device nodes are left out: their mode is the one Plug was given, such as 0664.
            chmod(entry.path().c_str(), 0644);
        }
    }
}

}  // namespace zq::vbridge
