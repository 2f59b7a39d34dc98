// One virtual USB device as the kernel's usbfs shows it to a program: its
// node answers read() with the descriptors and answers the usbfs ioctls,
// with results and errno as the kernel gives them. A bridge passes its
// transfers to a simulated board.
//
// The handlers run on umockdev's own thread; anything the main thread asks
// of a device goes through the one mutex.
#pragma once

#include <umockdev.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "usb_descriptors.h"

namespace zq::sim {
class BenchTime;
class SimulatedBoard;
}  // namespace zq::sim

namespace zq::vbridge {

struct DeviceSetup {
    DeviceKind kind = DeviceKind::kBridge;
    uint16_t vendor = 0x0483;
    uint16_t product = 0x5740;
    int bus = 1;
    int devnum = 2;
    sim::SimulatedBoard* board = nullptr;  // a bridge's board
    std::string kernel_driver;             // a kernel driver bound to interface 0 ("" none)
    bool busy = false;                     // another program holds interface 0 through usbfs
    bool read_only = false;                // every client opened the node read-only
    bool time_out = false;                 // transfers never complete; control ones time out
    int remove_after = -1;                 // transfers served before the device leaves; -1 never
    sim::BenchTime* bench = nullptr;       // what each transfer costs; null: nothing
    int stall_after = -1;                  // bulk-out transfers before 0x03 stalls; -1 never
};

class UsbfsDevice {
public:
    explicit UsbfsDevice(DeviceSetup setup);
    ~UsbfsDevice();

    const DeviceSetup& setup() const { return setup_; }
    std::string name() const;  // "001/002"

    // Connects the handler's signals; the testbed attaches it to the node.
    UMockdevIoctlBase* handler() const { return handler_; }

    // The device has left the bus: every later call gets ENODEV.
    void Mark_Removed();
    bool removed() const { return removed_; }

    // Told on umockdev's thread; they must not block.
    std::function<void()> on_transfer;        // a transfer is about to be served
    std::function<void()> on_removed_itself;  // remove_after ran out

    // What happened, for the report at the end.
    std::string Summary();
    struct Cost {
        uint64_t ioctls = 0;
        uint64_t transfers = 0;
        std::chrono::nanoseconds in_handler{0};
    };
    Cost cost();

private:
    struct Urb {
        UMockdevIoctlData* data = nullptr;  // the client's URB, kept for the reap
        int status = 0;
        int actual_length = 0;
    };
    struct Client {
        size_t read_offset = 0;
        std::deque<Urb> pending;    // submitted, not complete (a time-out)
        std::deque<Urb> completed;  // complete, waiting for a reap
    };

    static gboolean On_Ioctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
    static gboolean On_Read(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
    static void On_Connected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);

    // Each returns the ioctl's result, or -errno.
    long Ioctl(UMockdevIoctlClient* client, unsigned long request, UMockdevIoctlData* arg);
    long Read(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    long Control(UMockdevIoctlData* arg);
    // A control request with the board; the count or -errno.
    long Vendor_Request(int type, int request, int value, int index, uint8_t* data, int length);
    long Submit_Urb(UMockdevIoctlClient* who, Client& client, UMockdevIoctlData* arg);
    long Submit_Control_Urb(Client& client, UMockdevIoctlData* arg);
    // 0 when the client may use the interface's endpoints (claiming it as
    // the kernel does), or -EBUSY.
    long Transfer_Interface(UMockdevIoctlClient* client);
    long Reap_Urb(Client& client, UMockdevIoctlData* arg);
    long Discard_Urb(Client& client);
    long Single_Bulk(UMockdevIoctlClient* who, UMockdevIoctlData* arg);
    long Claim(UMockdevIoctlClient* client, unsigned interface);
    long Release(UMockdevIoctlClient* client, unsigned interface);
    long Get_Driver(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    long Driver_Ioctl(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    // A bulk transfer with the board: bytes out or in; the count or -errno.
    long Bulk(int endpoint, uint8_t* bytes, int length);
    // Counts a transfer; false when the device has just left the bus.
    bool Count_Transfer();
    // The holder of interface 0 through usbfs, if still open.
    bool Claimed_By_Other(UMockdevIoctlClient* client);

    DeviceSetup setup_;
    std::vector<uint8_t> descriptors_;
    UMockdevIoctlBase* handler_ = nullptr;
    std::mutex mutex_;
    std::atomic<bool> removed_{false};
    std::map<UMockdevIoctlClient*, Client> clients_;
    UMockdevIoctlClient* claimed_by_ = nullptr;  // referenced while held
    std::string kernel_driver_;
    std::set<int> halted_;             // endpoints that stalled and were not cleared yet
    std::vector<std::string> events_;  // for the summary
    Cost cost_;
};

}  // namespace zq::vbridge
