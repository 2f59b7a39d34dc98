/*
 * Carries the traffic with the board, from finding and claiming it to control and bulk transfers
 * and the final close. Connect has to succeed before a transfer can reach the bus; without a
 * handle each one is refused with -ENODEV. A transfer first checks for silence and for a handle,
 * then calls the library, keeps the result, traces it and passes it to Note_Answer. Between
 * Begin_Operation and End_Operation, one time-out or lost device makes the remaining transfers
 * return that same error at once. Sends and reads keep their results apart, in last_send_result
 * and last_read_result.
 */
#include "link/bridge_link.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "link/bus_walk.h"
#include "link/trace.h"

namespace zq {

namespace {
constexpr const char* kNoBoardOpen = "no board is open; not sent";
}  // namespace

// Null can mean that no device matched or that the match would not open; bridge_seen_ tells the
// two apart. The search ends at the first match, so a failed open does not move on to another
// bridge.
usb_dev_handle* BridgeLink::Find_Bridge() {
    bridge_device_ = nullptr;
    bridge_seen_ = false;
    for (usb_bus* bus = usb_->get_busses(); bus; bus = bus->next) {
        for (struct usb_device* dev = bus->devices; dev; dev = dev->next) {
            if (!Has_Bridge_Ids(dev)) continue;
            // A device whose names do not parse has no address, which differs from the wanted one,
            // so it is passed over.
            if (wanted_device && Address_Of(dev) != wanted_device) continue;
            if (!wanted_port.empty() && usb_->port_path(dev) != wanted_port) continue;
            bridge_device_ = dev;
            bridge_seen_ = true;
            return usb_->open(dev);
        }
    }
    return nullptr;
}

// Rescans the bus, then resets what an earlier attempt left behind: errors, driver names, and the
// lost-board and answering states. The library needs its buses and devices found before
// Find_Bridge can walk them. The device name and port are filled in even when the open fails, so
// the caller can say which bridge refused.
bool BridgeLink::Find_And_Open() {
    usb_->init();
    usb_->find_busses();
    usb_->find_devices();
    bridge_handle = Find_Bridge();
    board_left_ = false;
    answering_ = true;
    const bool found = bridge_handle != nullptr;
    connect_device_name = bridge_seen_ ? Device_Name(bridge_device_) : "";
    connect_port = bridge_seen_ ? usb_->port_path(bridge_device_) : "";
    bridges_on_bus = Bridge_Count(Bridges_On_Bus(*usb_));
    connect_error.clear();
    kernel_driver_kept.clear();
    kernel_driver_held.clear();
    connect_problem = ConnectProblem::kNone;
    if (!found) {
        // The errno counts only when a bridge was seen. EACCES, for example, gives its system text
        // and kOpenDenied; an errno of 0 falls back to the library's own text and kOpenFailed.
        const int e = bridge_seen_ ? usb_->open_errno() : 0;
        if (bridge_seen_) connect_error = e ? std::strerror(e) : usb_->last_error();
        connect_problem = !bridge_seen_                 ? ConnectProblem::kNoBridge
                          : (e == EACCES || e == EPERM) ? ConnectProblem::kOpenDenied
                                                        : ConnectProblem::kOpenFailed;
    }
    if (trace_) trace_->write(found ? "connect found=1" : "connect found=0");
    if (trace_ && bridge_seen_ && !found)
        trace_->write("connect open-failed device=" + connect_device_name +
                      " error=" + quoted(connect_error));
    return found;
}

// Has to run on an open handle and before the claim, since a bound kernel driver keeps the
// interface busy. The name tells who holds it, and three kinds of holder are left in place.
void BridgeLink::Detach_Kernel_Driver() {
    // Zero-filled and offered one byte short, so the name stays terminated even when it fills the
    // space.
    char name[64] = {};
    if (usb_->get_driver_np(bridge_handle, kBridgeInterface, name, sizeof name - 1) != 0) return;
    // usbfs is another program that has claimed the board: detaching it
    // would take the board from under that program. Its claim stays and
    // the claim below reports the board busy.
    if (std::strcmp(name, "usbfs") == 0) {
        if (trace_) trace_->write("kernel-driver name=usbfs detach=skipped (another program)");
        return;
    }
    // Serial-port firmware answers to the same ids; its driver stays.
    if (!Has_Bridge_Endpoints(bridge_device_)) {
        kernel_driver_kept = name;
        if (trace_)
            trace_->write(std::string("kernel-driver name=") + name +
                          " detach=skipped (not a bridge)");
        return;
    }
    // Here the device is a real bridge but detaching is turned off; the name goes to
    // kernel_driver_held, apart from kernel_driver_kept for devices that lack the bridge's
    // endpoints.
    if (!detach_kernel_driver) {
        kernel_driver_held = name;
        if (trace_)
            trace_->write(std::string("kernel-driver name=") + name + " detach=skipped (listing)");
        return;
    }
    // The result is only traced: if the detach fails, the claim that follows decides whether the
    // board can be used.
    const int result = usb_->detach_kernel_driver_np(bridge_handle, kBridgeInterface);
    if (trace_)
        trace_->write(std::string("kernel-driver name=") + name +
                      " detach=" + std::to_string(result));
}

// On success the handle stays open. On failure it is closed and cleared, and connect_error and
// connect_problem hold the reason.
bool BridgeLink::Claim_Interface() {
    Detach_Kernel_Driver();
    const int result = usb_->claim_interface(bridge_handle, kBridgeInterface);
    if (trace_) trace_->write("claim result=" + std::to_string(result));
    if (result >= 0) return true;
    connect_error = usb_->last_error();
    // Results are negated errno values, so the sign is turned before strerror: -EBUSY is looked up
    // as EBUSY.
    if (connect_error.empty()) connect_error = std::strerror(-result);
    connect_problem = result == -EBUSY                          ? ConnectProblem::kClaimBusy
                      : (result == -EACCES || result == -EPERM) ? ConnectProblem::kClaimDenied
                                                                : ConnectProblem::kClaimFailed;
    // The kernel passes vendor requests to a device whatever the state of
    // its interfaces, so a request sent now would land in the middle of
    // whatever the holder is doing (a flash being written). The handle goes:
    // every request is refused before it reaches the bus.
    const int close = usb_->close(bridge_handle);
    bridge_handle = nullptr;
    if (trace_) trace_->write("unclaimed close=" + std::to_string(close));
    return false;
}

// The && keeps the claim from running on a null handle when nothing was opened.
void BridgeLink::Connect() {
    bridge_connected = Find_And_Open() && Claim_Interface() ? 1 : 0;
}

// Releases the interface before closing, as the release needs a live handle. Without an open board
// it reports -ENODEV and leaves the library alone.
void BridgeLink::Disconnect() {
    if (!bridge_handle) {
        last_close_result = -ENODEV;
        if (trace_) {
            trace_->write("disconnect release=" + std::to_string(-ENODEV) +
                          " close=" + std::to_string(-ENODEV) + " error=" + quoted(kNoBoardOpen));
        }
        return;
    }
    const int release = usb_->release_interface(bridge_handle, kBridgeInterface);
    last_close_result = release;
    const int close = usb_->close(bridge_handle);
    // The close result replaces the release result, which from here on shows only in the trace.
    last_close_result = close;
    // The library has freed the handle: a request that came after this and
    // still used it would touch freed memory.
    bridge_handle = nullptr;
    if (trace_) {
        trace_->write("disconnect release=" + std::to_string(release) +
                      " close=" + std::to_string(close));
    }
}

// A silence_ of 0 means transfers may go out; otherwise it holds the negative error of the
// transfer that went unanswered, and the caller's result takes that value.
bool BridgeLink::Silenced(int32_t& result) {
    // The board did not answer earlier in this operation: waiting a time-out
    // for each of the rest would only freeze the bench.
    if (silence_ == 0) return false;
    result = silence_;
    return true;
}

// Each operation starts with a clean slate, so a time-out in the last one does not block this one.
void BridgeLink::Begin_Operation() {
    in_operation_ = true;
    silence_ = 0;
    unanswered_.clear();
}

// Lifts the silence but leaves unanswered_ as it is, so its text can still be read after the
// operation, until the next one begins.
void BridgeLink::End_Operation() {
    in_operation_ = false;
    silence_ = 0;
}

// Sorts a finished transfer into answered, unanswered or neither. An unanswered one is put into
// words, such as "request 0x80 (timed out)", and silences the rest of the operation.
void BridgeLink::Note_Answer(const char* what, int code, int result) {
    if (result >= 0) {
        answering_ = true;
        return;
    }
    // Other errors, such as a stall, do not show that the board is gone, so they change neither
    // answering_ nor silence_.
    if (result != -ETIMEDOUT && result != -ENODEV) return;
    answering_ = false;
    char text[96];
    // The first letter is enough to tell "bulk-out" and "bulk-in" from the "ctrl-" names.
    const bool bulk = what[0] == 'b';
    if (std::strcmp(what, "ctrl-in") == 0)
        std::snprintf(text, sizeof text, "the read-back (%s)",
                      result == -ETIMEDOUT ? "timed out" : "the board left the bus");
    else
        std::snprintf(text, sizeof text, "%s 0x%02x (%s)",
                      bulk ? "the bulk transfer on endpoint" : "request", code,
                      result == -ETIMEDOUT ? "timed out" : "the board left the bus");
    unanswered_ = text;
    // Outside an operation there is nothing to cut short, so the next transfer is tried as usual.
    if (!in_operation_) return;
    silence_ = result;
    if (trace_)
        trace_->write(
            "stopped: the board did not answer; the operation's other transfers "
            "are not sent");
}

// Prefers the library's text and falls back to the system's when that is empty. For -ENODEV the
// fixed wording is used unless the library already says the board left the bus.
std::string BridgeLink::Why_Failed(int result) {
    std::string why = usb_->last_error();
    // The library's words for a lost device do not all say what happened.
    if (result == -ENODEV && why.find("left the bus") == std::string::npos) return kBoardLeftTheBus;
    return why.empty() ? std::strerror(-result) : why;
}

// True means the transfer must not go on: the result is set and the refusal traced. Note_Answer is
// not reached this way, so a closed link does not start a silence.
bool BridgeLink::No_Board(const char* what, int code, int len, int32_t& result) {
    if (bridge_handle) return false;
    result = -ENODEV;
    trace_line(what, code, len, result, nullptr, 0, kNoBoardOpen);
    return true;
}

void BridgeLink::trace_line(const char* what, int code, int len, int result, const uint8_t* data,
                            int data_len, const char* why_not_sent) {
    // Leaves before any text is built, so a trace that is off costs no hex formatting.
    if (!trace_ || !trace_->enabled()) return;
    char head[96];
    const bool bulk = what[0] == 'b';
    std::snprintf(head, sizeof head, "%s %s=0x%02x len=%d result=%d", what, bulk ? "ep" : "req",
                  code, len, result);
    std::string line = head;
    // Reads pass their result as data_len, so a failed one, being negative, prints no data.
    if (data && data_len > 0) line += " data=" + hex_bytes(data, data_len);
    // A transfer that was refused never reached the library, whose last error would belong to an
    // earlier call; why_not_sent takes its place.
    if (result < 0) line += " error=" + quoted(why_not_sent ? why_not_sent : Why_Failed(result));
    trace_->write(line);
}

// The silence check comes before the handle check, so after a time-out the caller goes on seeing
// that error.
int BridgeLink::control_out(uint8_t request, const uint8_t* data, int len, int timeout) {
    if (Silenced(last_send_result)) return last_send_result;
    if (No_Board("ctrl-out", request, len, last_send_result)) return last_send_result;
    const int result =
        usb_->control_msg(bridge_handle, kRequestTypeOut, request, 0, 0,
                          const_cast<char*>(reinterpret_cast<const char*>(data)), len, timeout);
    last_send_result = result;
    // Stays set through later transfers until Find_And_Open clears it.
    board_left_ = board_left_ || result == -ENODEV;
    trace_line("ctrl-out", request, len, result, data, len);
    Note_Answer("ctrl-out", request, result);
    return result;
}

// Sends the first n bytes of the transfer buffer, which the caller has to fill beforehand. A
// negative n becomes an empty block, since as a size_t it would be huge.
void BridgeLink::Load_Block(int n, int timeout) {
    Load_Block(std::span<const uint8_t>(transfer_buffer, n < 0 ? 0 : static_cast<size_t>(n)),
               timeout);
}

void BridgeLink::Load_Block(std::span<const uint8_t> bytes, int timeout) {
    if (Silenced(last_send_result)) return;
    const int n = static_cast<int>(bytes.size());
    // An oversized block is refused with -EINVAL before its bytes are touched. The board was not
    // asked, so this does not count as silence.
    if (n > kTransferBufferSize) {
        last_send_result = -EINVAL;
        if (trace_) {
            trace_->write("ctrl-out req=0x01 len=" + std::to_string(n) +
                          " result=" + std::to_string(-EINVAL) + " error=" +
                          quoted("block of " + std::to_string(n) +
                                 " bytes is longer than the 64-byte transfer buffer; not sent"));
        }
        return;
    }
    control_out(req::kLoadBlock, bytes.data(), n, timeout);
}

// The code travels as the request number alone, with no data; parameters have to be loaded by
// Load_Block beforehand.
void BridgeLink::Send_Request(uint8_t code, int timeout) {
    control_out(code, nullptr, 0, timeout);
}

// Returns the byte count or a negative error, also kept in last_read_result. A short reply counts
// as success here, so callers compare the count with what they asked for.
int BridgeLink::Read_Back(int n, int timeout) {
    if (Silenced(last_read_result)) return last_read_result;
    if (n < 0 || n > kTransferBufferSize) {
        last_read_result = -EINVAL;
        if (trace_) {
            trace_->write("ctrl-in req=0x02 len=" + std::to_string(n) +
                          " result=" + std::to_string(-EINVAL) + " error=" +
                          quoted("read-back of " + std::to_string(n) +
                                 " bytes does not fit the 64-byte transfer buffer; not sent"));
        }
        return last_read_result;
    }
    // The reply lands in a scratch copy first: whatever a failing library
    // call does to its buffer, the transfer buffer only changes by the bytes
    // that actually arrived.
    if (No_Board("ctrl-in", req::kReadBack, n, last_read_result)) return last_read_result;
    uint8_t reply[kTransferBufferSize];
    const int result = usb_->control_msg(bridge_handle, kRequestTypeIn, req::kReadBack, 0, 0,
                                         reinterpret_cast<char*>(reply), n, timeout);
    last_read_result = result;
    board_left_ = board_left_ || result == -ENODEV;
    // With n = 6 and 4 bytes arrived, the first 4 bytes of the transfer buffer change and the rest
    // keep their old contents; on an error nothing changes.
    if (result > 0)
        std::memcpy(transfer_buffer, reply, static_cast<size_t>(result > n ? n : result));
    trace_line("ctrl-in", req::kReadBack, n, result, reply, result);
    Note_Answer("ctrl-in", req::kReadBack, result);
    return result;
}

// Expects one reply byte for each byte of the list, left in the transfer buffer. The send results
// are not looked at here: success rests on the length of the read-back, so a short reply gives
// false. The list may lie in the transfer buffer itself, as it is sent before the reply overwrites
// it.
bool BridgeLink::Read_Registers(std::span<const uint8_t> list) {
    Load_Block(list, timeout::kDefault);
    Send_Request(req::kReadRegisters, timeout::kDefault);
    const int n = static_cast<int>(list.size());
    return Read_Back(n, timeout::kDefault) == n;
}

// Succeeds only when all six identity bytes arrive in the transfer buffer.
bool BridgeLink::Read_Identity() {
    Send_Request(req::kIdentity, timeout::kDefault);
    return Read_Back(6, timeout::kDefault) == 6;
}

// Sends straight from the caller's memory, without the transfer buffer or its size limit. Nothing
// is returned; the outcome is in last_send_result.
void BridgeLink::Bulk_Write(const uint8_t* data, int len, int timeout) {
    if (Silenced(last_send_result)) return;
    if (No_Board("bulk-out", kBulkOutEndpoint, len, last_send_result)) return;
    const int result =
        usb_->bulk_write(bridge_handle, kBulkOutEndpoint,
                         const_cast<char*>(reinterpret_cast<const char*>(data)), len, timeout);
    last_send_result = result;
    board_left_ = board_left_ || result == -ENODEV;
    trace_line("bulk-out", kBulkOutEndpoint, len, result, data, len);
    Note_Answer("bulk-out", kBulkOutEndpoint, result);
}

// Unlike Read_Back it has no scratch copy: the library writes directly into dest, which must hold
// len bytes. Only the number of bytes in last_read_result counts as received, and a silenced or
// refused read leaves dest untouched.
void BridgeLink::Bulk_Read(uint8_t* dest, int len, int timeout) {
    if (Silenced(last_read_result)) return;
    if (No_Board("bulk-in", kBulkInEndpoint, len, last_read_result)) return;
    const int result = usb_->bulk_read(bridge_handle, kBulkInEndpoint,
                                       reinterpret_cast<char*>(dest), len, timeout);
    last_read_result = result;
    board_left_ = board_left_ || result == -ENODEV;
    trace_line("bulk-in", kBulkInEndpoint, len, result, dest, result);
    Note_Answer("bulk-in", kBulkInEndpoint, result);
}

}  // namespace zq
