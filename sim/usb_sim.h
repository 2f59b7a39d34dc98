// The simulated USB bus: answers the same libusb 0.1 calls as the real
// library, with the simulated board (and, in tests, decoys) on it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/usb_api.h"
#include "sim/bench_time.h"
#include "sim/board.h"
#include "sim/options.h"

namespace zq::sim {

class SimulatedUsb final : public UsbApi {
public:
    SimulatedUsb();
    ~SimulatedUsb() override;

    // Lays out the bus: each inner list is one bus, its devices in order.
    // A device with a board answers requests; one without is a decoy.
    // A device with the bridge's ids but no board is serial-port firmware:
    // its interface has no bulk endpoints 0x03/0x81.
    struct BusDevice {
        uint16_t vendor = 0x0483;
        uint16_t product = 0x5740;
        SimulatedBoard* board = nullptr;
        bool no_access = false;      // open returns no handle, access denied
        bool kernel_driver = false;  // a kernel driver holds interface 0 until detached
        bool busy = false;           // another program has claimed interface 0
        int address = 0;             // device number on its bus; 0: by position
    };
    void set_layout(std::vector<std::vector<BusDevice>> busses);

    // The usual case: one bus, one bridge with a board of the options' model.
    static std::unique_ptr<SimulatedUsb> With_Board(const Options& options);
    // boards=N gives N bridges on the one bus, each with its own board.
    SimulatedBoard* board(int i = 0) {
        return i >= 0 && i < static_cast<int>(owned_boards_.size()) ? owned_boards_[i].get()
                                                                    : nullptr;
    }
    int board_count() const { return static_cast<int>(owned_boards_.size()); }

    // Faults and timing, settable while running.
    void apply(const Options& options);
    // What every call costs: the host profile's clock, shared by the boards.
    BenchTime bench_time;
    bool fault_readback = false;
    bool fault_timeout = false;
    int unplug_after = -1;  // transfers left before the board leaves; -1: never

    // The board leaves or joins the bus. Coming back, it gets a new device
    // number, as a real device does. on_bus_change is told either way,
    // as a real hot-plug would tell the device-change handler.
    void unplug();
    void plug();
    bool plugged() const { return plugged_; }
    std::function<void()> on_bus_change;
    // A hot-plug event of some other USB device: the bus stays as it is, yet
    // on_bus_change is told as for any device.
    void device_change() {
        if (on_bus_change) on_bus_change();
    }

    // After this many more transfers (counted when each returns), calls
    // on_transfers_passed once, from inside the transfer that ends the count,
    // so a test can act in the middle of whatever runs; -1: never.
    int act_after = -1;
    std::function<void()> on_transfers_passed;

    // UsbApi
    void init() override {}
    int find_busses() override;
    int find_devices() override;
    usb_bus* get_busses() override;
    usb_dev_handle* open(struct usb_device* dev) override;
    int claim_interface(usb_dev_handle* h, int interface) override;
    int release_interface(usb_dev_handle* h, int interface) override;
    int close(usb_dev_handle* h) override;
    int control_msg(usb_dev_handle* h, int requesttype, int request, int value, int index,
                    char* bytes, int size, int timeout) override;
    int bulk_write(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override;
    int bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override;
    std::string last_error() const override { return why_; }
    std::string port_path(const struct usb_device* dev) override;
    int get_driver_np(usb_dev_handle* h, int interface, char* name, unsigned int namelen) override;
    int detach_kernel_driver_np(usb_dev_handle* h, int interface) override;
    int open_errno() const override { return open_errno_; }

    // Every transfer the board was asked for, counted.
    int transfers = 0;

private:
    struct Handle;
    Handle* handle_of(usb_dev_handle* h);
    // Throws std::logic_error naming the call when h is not an open handle.
    void require_open(usb_dev_handle* h, const std::function<std::string()>& call);
    static std::string Request_Name(int requesttype, int request);
    int control_msg_to_board(usb_dev_handle* h, int requesttype, int request, int value, int index,
                             char* bytes, int size, int timeout);
    // Counts one returned transfer against act_after.
    int Passed(int result);
    int fail(int code, std::string why);
    // Common start of every transfer: the handle, the unplug countdown, the
    // time-out fault. Returns 0 to go on, or the result to return.
    int begin_transfer(Handle*& handle, usb_dev_handle* h, int timeout);
    void rebuild();
    int bulk(usb_dev_handle* h, int ep, int expected_ep, uint8_t* bytes, int size, int timeout,
             int (SimulatedBoard::*transfer)(uint8_t*, int));

    std::vector<std::vector<BusDevice>> layout_;
    std::deque<usb_bus> busses_;
    struct Descriptors;
    std::deque<struct usb_device> devices_;
    std::deque<Descriptors> descriptors_;  // parallel to devices_
    std::vector<BusDevice*> bus_devices_;  // parallel to devices_, into layout_
    // Parallel to devices_: "BUS-POSITION" ("1-2") by the place in the
    // layout, which a board that comes back keeps, as a real socket does.
    std::vector<std::string> ports_;
    std::vector<std::unique_ptr<Handle>> handles_;
    std::vector<std::unique_ptr<SimulatedBoard>> owned_boards_;
    int next_address_ = 1;
    int open_errno_ = 0;
    bool plugged_ = true;
    bool scanned_ = false;
    std::string why_;
};

}  // namespace zq::sim
