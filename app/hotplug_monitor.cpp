/*
 * Listens to udev through a socket that the Qt event loop watches, and turns each batch of waiting
 * events into at most one signal. If a setup step fails, no notifier is made, active() is false
 * and no signal is sent.
 */
#include "app/hotplug_monitor.h"

#include <libudev.h>

#include <QSocketNotifier>

#include <cstring>

namespace zq {

HotplugMonitor::HotplugMonitor(QObject* parent) : QObject(parent) {
    udev_ = udev_new();
    if (!udev_) return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_) return;
    udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device");
    if (udev_monitor_enable_receiving(monitor_) < 0) {
        // Released and cleared, so that active() answers false and the destructor does not release
        // it a second time.
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
        return;
    }
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
}

HotplugMonitor::~HotplugMonitor() {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

void HotplugMonitor::Drain() {
    // Several events may be waiting; one reconnect serves them all.
    bool changed = false;
    while (udev_device* dev = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(dev);
        // Other actions, such as bind or change, are read off the queue but ignored.
        if (action && (!std::strcmp(action, "add") || !std::strcmp(action, "remove")))
            changed = true;
        udev_device_unref(dev);
    }
    if (changed) emit Devices_Changed();
}

}  // namespace zq
