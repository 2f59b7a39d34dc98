// A call table in front of another that notes every transfer on its way
// through: which request, the bytes of a loaded block, how long a read or
// bulk transfer was, and the time-out it went with. Tests put it between
// the real BridgeLink and the simulated bus to see what an operation sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/requests.h"
#include "link/usb_api.h"

namespace zq::test {

struct WireTransfer {
    enum Kind { kControlOut, kControlIn, kBulkOut, kBulkIn } kind;
    int request;                 // control: the request code; bulk: the endpoint
    std::vector<uint8_t> block;  // a control-out transfer's data
    int length;
    int timeout;
    int result;
};

class WireRecorder final : public UsbApi {
public:
    explicit WireRecorder(UsbApi& inner) : inner_(inner) {}

    std::vector<WireTransfer> transfers;

    // Each execute request with the block loaded when it went out, for
    // checks that look at what a window ran rather than the refresh after.
    struct Executed {
        int code;
        std::vector<uint8_t> block;
    };
    std::vector<Executed> executed;
    // The block of the last execute request that was not part of a refresh
    // (the identity request or a register read).
    std::vector<uint8_t> Last_Window_Block() const {
        for (auto it = executed.rbegin(); it != executed.rend(); ++it)
            if (it->code != req::kIdentity && it->code != req::kReadRegisters) return it->block;
        return {};
    }
    void Clear() {
        transfers.clear();
        executed.clear();
    }

    void init() override { inner_.init(); }
    int find_busses() override { return inner_.find_busses(); }
    int find_devices() override { return inner_.find_devices(); }
    usb_bus* get_busses() override { return inner_.get_busses(); }
    usb_dev_handle* open(struct usb_device* dev) override { return inner_.open(dev); }
    int claim_interface(usb_dev_handle* h, int i) override { return inner_.claim_interface(h, i); }
    int release_interface(usb_dev_handle* h, int i) override {
        return inner_.release_interface(h, i);
    }
    int close(usb_dev_handle* h) override { return inner_.close(h); }
    int control_msg(usb_dev_handle* h, int requesttype, int request, int value, int index,
                    char* bytes, int size, int timeout) override {
        const int result =
            inner_.control_msg(h, requesttype, request, value, index, bytes, size, timeout);
        const bool out = requesttype == kRequestTypeOut;
        std::vector<uint8_t> data;
        if (out && bytes && size > 0) data.assign(bytes, bytes + size);
        if (out && request == req::kLoadBlock) loaded_ = data;
        if (out && request != req::kLoadBlock) executed.push_back({request, loaded_});
        transfers.push_back({out ? WireTransfer::kControlOut : WireTransfer::kControlIn, request,
                             std::move(data), size, timeout, result});
        return result;
    }
    int bulk_write(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override {
        const int result = inner_.bulk_write(h, ep, bytes, size, timeout);
        transfers.push_back({WireTransfer::kBulkOut, ep, {}, size, timeout, result});
        return result;
    }
    int bulk_read(usb_dev_handle* h, int ep, char* bytes, int size, int timeout) override {
        const int result = inner_.bulk_read(h, ep, bytes, size, timeout);
        transfers.push_back({WireTransfer::kBulkIn, ep, {}, size, timeout, result});
        return result;
    }
    int get_driver_np(usb_dev_handle* h, int i, char* name, unsigned int n) override {
        return inner_.get_driver_np(h, i, name, n);
    }
    int detach_kernel_driver_np(usb_dev_handle* h, int i) override {
        return inner_.detach_kernel_driver_np(h, i);
    }
    int open_errno() const override { return inner_.open_errno(); }
    std::string last_error() const override { return inner_.last_error(); }

private:
    UsbApi& inner_;
    std::vector<uint8_t> loaded_;
};

}  // namespace zq::test
