// The link to the bridge board: finding and opening it, the request
// convention (load a block, send an execute request, read back), and the one
// 64-byte transfer buffer every block and reply goes through.
//
// No operation raises or stops on failure: each stores the library's result
// in the link state and returns, and the caller goes on with its sequence.
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/bridge_device.h"
#include "link/requests.h"
#include "link/usb_api.h"

namespace zq {

class Trace;

// Said of every failure that came of the board leaving the bus.
inline constexpr const char* kBoardLeftTheBus = "the board left the bus";

// Why the last connect did not end with a claimed bridge, beyond what the
// link state says.
enum class ConnectProblem {
    kNone,         // claimed, or not tried yet
    kNoBridge,     // no bridge (or not the wanted one) on the bus
    kOpenDenied,   // found, but this user may not open it
    kOpenFailed,   // found, but the open failed for another reason
    kClaimBusy,    // opened, but another program or a kernel driver holds it
    kClaimDenied,  // opened, but claiming was refused for lack of permission
    kClaimFailed,  // opened, but claiming failed for another reason
};

// What a connect attempt ended with, as the windows show it: a copy taken
// where the link is used, so a window reads no live link.
struct ConnectOutcome {
    bool connected = false;
    ConnectProblem problem = ConnectProblem::kNone;
    std::string problem_text;     // Connect_Problem_Text()
    std::string problem_summary;  // Connect_Problem_Summary()
    std::string device_name, port;
    int bridges_on_bus = 0;
};

class BridgeLink {
public:
    explicit BridgeLink(UsbApi& usb, Trace* trace = nullptr) : usb_(&usb), trace_(trace) {}

    UsbApi& usb() { return *usb_; }
    Trace* trace() { return trace_; }
    void set_trace(Trace* trace) { trace_ = trace; }

    // --- link state -------------------------------------------------------
    // Set by every connect attempt to what Find_Bridge returned; a disconnect
    // clears it, since the library frees the handle on close. While it is
    // null every request fails at once with -ENODEV and is never handed to
    // the library.
    usb_dev_handle* bridge_handle = nullptr;
    // 1 when the last connect found and opened the board; only a connect
    // changes it.
    uint8_t bridge_connected = 0;
    int32_t last_send_result = 0;
    int32_t last_read_result = 0;
    int32_t last_close_result = 0;

    // Never cleared: bytes past the current block keep whatever an earlier
    // block or read-back left there.
    uint8_t transfer_buffer[kTransferBufferSize] = {};

    // --- what the last connect met ---------------------------------------
    // Set: only the bridge at this BUS/DEVICE is used, not the first found.
    std::optional<DeviceAddress> wanted_device;
    // Set: only the bridge at this port path ("1-1.4") is used.
    std::string wanted_port;
    ConnectProblem connect_problem = ConnectProblem::kNone;
    std::string connect_device_name;  // "001/004" of the bridge found, else empty
    std::string connect_port;         // its port path ("1-1.4"), else empty
    int bridges_on_bus = 0;           // bridges the last scan met, the one found among them
    std::string connect_error;        // the library's words for a failed open or claim
    std::string kernel_driver_kept;   // driver left attached: the device is not a bridge
    std::string kernel_driver_held;   // driver left attached to a bridge (no detaching)
    // Whether a connect may detach a kernel driver from a bridge to claim
    // it; a listing takes nothing from anyone.
    bool detach_kernel_driver = true;
    // The problem in plain words for the person at the bench; empty when
    // there is nothing to tell (connected, or no bridge on the bus).
    std::string Connect_Problem_Text() const;
    // The same in one short sentence, for a status line ("The board is in
    // use by another program."); empty when there is nothing to tell.
    std::string Connect_Problem_Summary() const;
    // All of the above, with whether the bridge is connected.
    ConnectOutcome Outcome() const;

    // --- finding and opening ----------------------------------------------
    // Walks the busses in order and each bus's devices in order; opens the
    // first bridge board and returns that open's result unchanged (possibly
    // null). No further device is looked at.
    usb_dev_handle* Find_Bridge();
    // init, bus and device scan, Find_Bridge; sets bridge_handle and returns
    // whether a handle came back. bridge_connected is the caller's to set,
    // because the main window loads its picture between find and claim.
    bool Find_And_Open();
    // Detaches a kernel driver first when the device is a bridge (never
    // otherwise), then claims interface 0. A failed claim closes the device
    // again (bridge_handle null, connect_problem says why): a board another
    // program holds is never sent a request. True when claimed.
    bool Claim_Interface();
    // The whole link part of a connect: find, then claim; connected only
    // when the claim held.
    void Connect();
    // Release interface 0, then close; last_close_result ends with the close.
    // With no open handle nothing is called and the result is -ENODEV.
    void Disconnect();

    // --- requests ---------------------------------------------------------
    // Loads the first n bytes of the transfer buffer as the parameter block.
    void Load_Block(int n, int timeout);
    // Loads a block from its own storage (the register lists).
    void Load_Block(std::span<const uint8_t> bytes, int timeout);
    // An execute request never has a data stage.
    void Send_Request(uint8_t code, int timeout);
    // Reads n bytes into the start of the transfer buffer. A failed read
    // leaves the buffer as it was; a short one replaces only the bytes that
    // came. Returns the library's result.
    int Read_Back(int n, int timeout);
    // Loads the list, asks for its registers, reads one byte per register.
    // Returns whether the read-back delivered every byte.
    bool Read_Registers(std::span<const uint8_t> list);
    // Identity request and its 6-byte read-back; true when all 6 came.
    bool Read_Identity();
    void Bulk_Write(const uint8_t* data, int len, int timeout);
    void Bulk_Read(uint8_t* dest, int len, int timeout);

    // Whether a transfer since the last connect failed because the board
    // left the bus (the library's ENODEV on an open handle).
    bool board_left() const { return board_left_; }

    // --- a board that stops answering ----------------------------------------
    // Between Begin_Operation and End_Operation a transfer that times out or
    // finds the board gone stops the rest of the operation's transfers: each
    // later one fails at once with the same result, unsent, so a dead board
    // costs one time-out rather than one per transfer. Other failures (a
    // stall) go on as always. Outside an operation nothing stops.
    void Begin_Operation();
    void End_Operation();
    // The transfer that did not answer in the operation under way or the
    // last one ("the read-back after request 0x12 (timed out)"); empty
    // when every transfer was answered.
    const std::string& unanswered() const { return unanswered_; }
    // False from a transfer that timed out or found the board gone until
    // one goes through again.
    bool answering() const { return answering_; }

private:
    // True (result set, no line traced) when the board went silent earlier
    // in this operation.
    bool Silenced(int32_t& result);
    // True (and result set, trace written) when there is no open handle.
    bool No_Board(const char* what, int code, int len, int32_t& result);
    void Detach_Kernel_Driver();
    int control_out(uint8_t request, const uint8_t* data, int len, int timeout);
    void trace_line(const char* what, int code, int len, int result, const uint8_t* data,
                    int data_len, const char* why_not_sent = nullptr);

    UsbApi* usb_;
    Trace* trace_;
    struct usb_device* bridge_device_ = nullptr;  // the device Find_Bridge opened
    bool bridge_seen_ = false;                    // Find_Bridge met a matching device
    bool board_left_ = false;                     // a transfer met ENODEV since the connect
    bool in_operation_ = false;                   // between Begin_ and End_Operation
    int32_t silence_ = 0;                         // the result that stopped this operation
    std::string unanswered_;
    bool answering_ = true;
    // Notes a library result: whether the board answered.
    void Note_Answer(const char* what, int code, int result);
    // Notes a library result; the words for the trace when it failed.
    std::string Why_Failed(int result);
};

}  // namespace zq
