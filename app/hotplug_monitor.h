// Hot-plug on Linux: a udev monitor of USB devices coming and going stands
// for the system's "device nodes changed" notification.
#pragma once

#include <QObject>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace zq {

class HotplugMonitor : public QObject {
    Q_OBJECT
public:
    explicit HotplugMonitor(QObject* parent = nullptr);
    ~HotplugMonitor() override;
    bool active() const { return monitor_ != nullptr; }

signals:
    void Devices_Changed();

private:
    void Drain();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zq
