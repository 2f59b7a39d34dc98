/*
 * Serves one virtual USB device to a client program by standing in for usbfs. umockdev signals
 * each read and ioctl; the handler takes the device's mutex, works out a result and completes the
 * client's call once the lock is dropped. A transfer is counted first, which may make the device
 * leave the bus, and then goes to the simulated board. URBs are served at submission and wait in a
 * queue per open file until reaped. Who holds interface 0 is kept in kernel_driver_, claimed_by_
 * and setup_.busy, and claims, transfers and detaches all check these. Inside, a failure is a
 * negative errno.
 */
#include "usbfs_device.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link/bridge_device.h"
#include "link/requests.h"
#include "sim/board.h"

namespace zq::vbridge {

namespace {

// Little helpers over the client's memory as umockdev copies it here.
template <typename T>
T Get(const UMockdevIoctlData* d, size_t offset) {
    // Stays zero when d is null or the field would end past data_len: a 4-byte field at offset 4
    // needs a data_len of 8 or more. memcpy spares the offset from having to be aligned for T.
    T value{};
    if (d && offset + sizeof(T) <= static_cast<size_t>(d->data_len))
        std::memcpy(&value, d->data + offset, sizeof(T));
    return value;
}

// Writes that do not fit are dropped. The bytes go through umockdev's update call, since a bare
// memcpy into the copy would not tell umockdev that they must reach the client.
template <typename T>
void Put(UMockdevIoctlData* d, size_t offset, T value) {
    if (d && offset + sizeof(T) <= static_cast<size_t>(d->data_len))
        umockdev_ioctl_data_update(d, offset, reinterpret_cast<guint8*>(&value), sizeof(T));
}

// The memory a pointer inside d points to, copied from the client.
UMockdevIoctlData* Resolve(UMockdevIoctlData* d, size_t offset, size_t length) {
    // A failure is printed and comes back as null, which the callers turn into -EFAULT.
    GError* error = nullptr;
    UMockdevIoctlData* r = umockdev_ioctl_data_resolve(d, offset, length, &error);
    if (error) {
        std::fprintf(stderr, "vbridge: cannot read the client's memory: %s\n", error->message);
        g_error_free(error);
    }
    return r;
}

// Layouts of the structures libusb hands over, on a 64-bit client.
namespace urb_at {
// The flags word ends at byte 12 and the buffer pointer needs 8-byte alignment, so the pointer
// sits at 16, with the two 4-byte lengths behind it.
constexpr size_t kType = 0, kEndpoint = 1, kStatus = 4, kBuffer = 16, kLength = 24, kActual = 28;
}
namespace ctrl_at {
// The first eight bytes are laid out as a USB setup packet; the 4-byte timeout follows, then
// padding up to the aligned data pointer.
constexpr size_t kRequestType = 0, kRequest = 1, kValue = 2, kIndex = 4, kLength = 6, kTimeout = 8,
                 kData = 16;
}
namespace bulk_at {
constexpr size_t kEndpoint = 0, kLength = 4, kData = 16;
}
namespace ioctl_at {
constexpr size_t kInterface = 0, kCode = 4;
}

// These two arrive in the code field of a USBDEVFS_IOCTL argument, not as requests of their own,
// so Driver_Ioctl compares them and the main switch does not.
constexpr unsigned long kDisconnectCode = USBDEVFS_DISCONNECT;
constexpr unsigned long kConnectCode = USBDEVFS_CONNECT;

}  // namespace

// setup_ must stay declared before descriptors_ and kernel_driver_, which are built from it.
// kernel_driver_ is the driver bound now and empties on a detach, while setup_.kernel_driver keeps
// the first name for binding again and for the summary.
UsbfsDevice::UsbfsDevice(DeviceSetup setup)
    : setup_(std::move(setup)),
      descriptors_(Descriptors_Of(setup_.kind, setup_.vendor, setup_.product)),
      kernel_driver_(setup_.kernel_driver) {
    handler_ = umockdev_ioctl_base_new();
    // The signals carry a bare this, so the object must stay at one address for as long as they
    // are connected.
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(On_Ioctl), this);
    g_signal_connect(handler_, "handle-read", G_CALLBACK(On_Read), this);
    g_signal_connect(handler_, "client-connected", G_CALLBACK(On_Connected), this);
}

UsbfsDevice::~UsbfsDevice() {
    // The signals go before the handler and the members, so that no later emission reaches a
    // destroyed object. The claim's reference is dropped here if its holder never released it.
    g_signal_handlers_disconnect_by_data(handler_, this);
    g_object_unref(handler_);
    if (claimed_by_) g_object_unref(claimed_by_);
}

std::string UsbfsDevice::name() const {
    return zq::Device_Name(zq::DeviceAddress{setup_.bus, setup_.devnum});
}

void UsbfsDevice::Mark_Removed() {
    // Taking the lock waits for a running handler, so the device cannot be marked removed in the
    // middle of an ioctl.
    std::lock_guard lock(mutex_);
    removed_ = true;
}

std::string UsbfsDevice::Summary() {
    std::lock_guard lock(mutex_);
    std::string line = "vbridge: device " + name();
    // The suffix comes from the log, not from kernel_driver_: a driver that was detached and bound
    // again still shows as detached. An example is "kernel-driver=cdc_acm (detached)
    // detached=cdc_acm claimed released".
    if (!setup_.kernel_driver.empty())
        line += " kernel-driver=" + setup_.kernel_driver +
                (std::any_of(events_.begin(), events_.end(),
                             [](const std::string& e) { return e.starts_with("detached="); })
                     ? " (detached)"
                     : " (kept)");
    for (const std::string& e : events_) line += " " + e;
    return line;
}

UsbfsDevice::Cost UsbfsDevice::cost() {
    std::lock_guard lock(mutex_);
    return cost_;
}

void UsbfsDevice::On_Connected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    // A fresh open: its read offset starts at the device descriptor again.
    auto* d = static_cast<UsbfsDevice*>(self);
    std::lock_guard lock(d->mutex_);
    // Assigned rather than inserted: a new client object may get the address of an earlier one and
    // must not inherit its offset or URBs.
    d->clients_[client] = Client{};
}

gboolean UsbfsDevice::On_Read(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    auto* d = static_cast<UsbfsDevice*>(self);
    long result;
    {
        std::lock_guard lock(d->mutex_);
        result = d->Read(client, umockdev_ioctl_client_get_arg(client));
    }
    // A negative result is split for the client: -ENODEV, which is -19, becomes a return value of
    // -1 with errno 19. Zero and above pass through as the byte count.
    umockdev_ioctl_client_complete(client, result < 0 ? -1 : result,
                                   result < 0 ? static_cast<int>(-result) : 0);
    return TRUE;
}

gboolean UsbfsDevice::On_Ioctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    auto* d = static_cast<UsbfsDevice*>(self);
    // Taken before the lock, so the cost includes waiting for the mutex but not the completion of
    // the call.
    const auto start = std::chrono::steady_clock::now();
    long result;
    std::function<void()> tell;
    {
        std::lock_guard lock(d->mutex_);
        const unsigned long request = umockdev_ioctl_client_get_request(client);
        const bool was_removed = d->removed_;
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        result = d->Ioctl(client, request, arg);
        // The environment is looked up once for the whole process, at the first ioctl on whichever
        // device gets it.
        static const bool debug = getenv("ZQ_VBRIDGE_DEBUG") != nullptr;  // every ioctl, to stderr
        if (debug)
            std::fprintf(stderr, "vbridge: %s ioctl 0x%lx len=%d first=%08x -> %ld\n",
                         d->name().c_str(), request, arg ? arg->data_len : -1,
                         arg && arg->data_len >= 4 ? Get<uint32_t>(arg, 0) : 0, result);
        // Only the ioctl that itself turned removed_ on sees this change, because Mark_Removed
        // cannot get in while the lock is held. The callback is copied here and called after the
        // completion, when the client has its -ENODEV and the mutex is free.
        if (!was_removed && d->removed_) tell = d->on_removed_itself;
        ++d->cost_.ioctls;
        d->cost_.in_handler += std::chrono::steady_clock::now() - start;
    }
    umockdev_ioctl_client_complete(client, result < 0 ? -1 : result,
                                   result < 0 ? static_cast<int>(-result) : 0);
    if (tell) tell();
    return TRUE;
}

long UsbfsDevice::Read(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    if (removed_) return -ENODEV;
    // The descriptors come in as many reads as the caller likes; the offset
    // belongs to the open file.
    Client& c = clients_[client];
    // At the end left is 0 and the read returns 0, an end of file. With 50 descriptor bytes, reads
    // of 18, 64 and 64 return 18, 32 and 0.
    const size_t left =
        c.read_offset < descriptors_.size() ? descriptors_.size() - c.read_offset : 0;
    const size_t n = std::min(left, static_cast<size_t>(arg->data_len));
    if (n > 0)
        umockdev_ioctl_data_update(arg, 0, descriptors_.data() + c.read_offset,
                                   static_cast<int>(n));
    c.read_offset += n;
    return static_cast<long>(n);
}

long UsbfsDevice::Ioctl(UMockdevIoctlClient* client, unsigned long request,
                        UMockdevIoctlData* pointer) {
    // The kernel refuses every usbfs ioctl on a node opened read-only.
    if (setup_.read_only) return -EPERM;
    // The argument arrives as the client's pointer; the structure it points
    // to is fetched (and written back on completion) by umockdev.
    const size_t size = _IOC_SIZE(request);
    UMockdevIoctlData* arg = size > 0 ? Resolve(pointer, 0, size) : nullptr;
    if (size > 0 && !arg) return -EFAULT;
    Client& c = clients_[client];
    // A URB that completed before the device left can still be reaped.
    if (request == USBDEVFS_REAPURBNDELAY || request == USBDEVFS_REAPURB) {
        // Once the completed queue is drained, the answer for a removed device turns from -EAGAIN
        // to -ENODEV.
        if (removed_ && c.completed.empty()) return -ENODEV;
        return Reap_Urb(c, arg);
    }
    if (removed_) return -ENODEV;
    switch (request) {
        case USBDEVFS_CONNECTINFO:
            // The structure is the device number followed by a byte that marks a low-speed device,
            // here 0.
            Put<uint32_t>(arg, 0, static_cast<uint32_t>(setup_.devnum));
            Put<uint8_t>(arg, 4, 0);
            return 0;
        case USBDEVFS_CONTROL:
            // Counting comes before any look at the arguments, so a transfer that is later refused
            // also uses up one of remove_after, and the one that removes the device never reaches
            // the board.
            return Count_Transfer() ? Control(arg) : -ENODEV;
        case USBDEVFS_BULK:
            return Count_Transfer() ? Single_Bulk(client, arg) : -ENODEV;
        case USBDEVFS_SUBMITURB:
            return Count_Transfer() ? Submit_Urb(client, c, arg) : -ENODEV;
        case USBDEVFS_DISCARDURB:
            return Discard_Urb(c);
        case USBDEVFS_CLAIMINTERFACE:
            return Claim(client, Get<uint32_t>(arg, 0));
        case USBDEVFS_RELEASEINTERFACE:
            return Release(client, Get<uint32_t>(arg, 0));
        case USBDEVFS_SETCONFIGURATION: {
            const auto value = Get<int32_t>(arg, 0);
            // The accepted values change nothing. The caller's own claim is no obstacle, but
            // another program's claim or a bound kernel driver is.
            if (value != 1 && value != 0 && value != -1) return -EINVAL;
            return Claimed_By_Other(client) || !kernel_driver_.empty() ? -EBUSY : 0;
        }
        case USBDEVFS_SETINTERFACE: {
            const auto interface = Get<uint32_t>(arg, 0);
            // The caller must already hold interface 0, and its only alternate setting here is 0.
            if (claimed_by_ != client || interface != 0) return -EINVAL;
            return Get<uint32_t>(arg, 4) == 0 ? 0 : -EINVAL;
        }
        case USBDEVFS_CLEAR_HALT:
        case USBDEVFS_RESETEP: {
            const auto endpoint = Get<uint32_t>(arg, 0);
            if (setup_.kind != DeviceKind::kBridge ||
                (endpoint != kBulkOutEndpoint && endpoint != kBulkInEndpoint))
                return -ENOENT;
            // Only CLEAR_HALT lifts a stall; RESETEP succeeds and leaves halted_ as it was. The
            // event is logged only if the endpoint was in fact halted.
            if (request == USBDEVFS_CLEAR_HALT && halted_.erase(static_cast<int>(endpoint)) > 0)
                events_.push_back("halt-cleared");
            return 0;
        }
        case USBDEVFS_RESET:
            return 0;
        case USBDEVFS_GETDRIVER:
            return Get_Driver(client, arg);
        case USBDEVFS_IOCTL:
            return Driver_Ioctl(client, arg);
        default:
            return -ENOTTY;
    }
}

bool UsbfsDevice::Count_Transfer() {
    ++cost_.transfers;
    // Runs with mutex_ held, so the callback must not call a method of this device that locks,
    // such as Summary or Mark_Removed.
    if (on_transfer) on_transfer();
    if (setup_.remove_after < 0) return true;
    // With remove_after at 2, the first two transfers find 2 and 1 and are served; the third finds
    // 0 and takes the device off the bus.
    if (setup_.remove_after-- > 0) return true;
    removed_ = true;
    events_.push_back("removed-during-transfer");
    return false;
}

long UsbfsDevice::Bulk(int endpoint, uint8_t* bytes, int length) {
    if (setup_.kind != DeviceKind::kBridge || !setup_.board) return -ENOENT;
    // A stalled endpoint stays halted until the host clears it, as a real
    // one does: every transfer meanwhile fails the same way.
    if (halted_.count(endpoint)) return -EPIPE;
    // Only bulk-out transfers count down. With stall_after at 2, two pass and the third stalls;
    // the counter is then -1, so the endpoint does not stall a second time after it is cleared.
    if (endpoint == kBulkOutEndpoint && setup_.stall_after >= 0 && setup_.stall_after-- == 0) {
        halted_.insert(endpoint);
        events_.push_back("stalled");
        return -EPIPE;
    }
    int result;
    if (endpoint == kBulkOutEndpoint)
        result = setup_.board->bulk_out(bytes, length);
    else if (endpoint == kBulkInEndpoint)
        result = setup_.board->bulk_in(bytes, length);
    else
        return -ENOENT;  // no such endpoint
    // Charged after the transfer, when the number of bytes moved is known; a failed one is charged
    // as zero bytes. Stalls and unknown endpoints have returned by now and cost nothing.
    if (setup_.bench && endpoint == kBulkOutEndpoint)
        setup_.bench->Bulk_Out(std::max(result, 0), setup_.board->pages);
    else if (setup_.bench)
        setup_.bench->Bulk_In(std::max(result, 0));
    return result;
}

long UsbfsDevice::Control(UMockdevIoctlData* arg) {
    const int length = Get<uint16_t>(arg, ctrl_at::kLength);
    // A time-out is decided before the data is fetched, and the bench is charged the full timeout
    // the client asked for.
    if (setup_.time_out) {
        if (setup_.bench)
            setup_.bench->Timed_Out(static_cast<int>(Get<uint32_t>(arg, ctrl_at::kTimeout)));
        return -ETIMEDOUT;
    }
    UMockdevIoctlData* data = length > 0 ? Resolve(arg, ctrl_at::kData, length) : nullptr;
    if (length > 0 && !data) return -EFAULT;
    // The board works on a private copy. Without a data stage both pointers are null and the
    // vector is empty.
    std::vector<uint8_t> bytes(data ? data->data : nullptr, data ? data->data + length : nullptr);
    const long result =
        Vendor_Request(Get<uint8_t>(arg, ctrl_at::kRequestType),
                       Get<uint8_t>(arg, ctrl_at::kRequest), Get<uint16_t>(arg, ctrl_at::kValue),
                       Get<uint16_t>(arg, ctrl_at::kIndex), bytes.data(), length);
    // Bit 0x80 of the request type means device to host. Only the bytes the board returned are
    // copied back, so the rest of the client's buffer keeps its contents.
    if (result > 0 && (Get<uint8_t>(arg, ctrl_at::kRequestType) & 0x80))
        umockdev_ioctl_data_update(data, 0, bytes.data(), static_cast<int>(result));
    return result;
}

long UsbfsDevice::Vendor_Request(int type, int request, int value, int index, uint8_t* data,
                                 int length) {
    // Charged by the requested length and before the checks, so a request that stalls costs time
    // too.
    if (setup_.bench) setup_.bench->Control(length);
    // Anything but the bridge's vendor requests with wValue and wIndex 0 is
    // stalled, as the board does.
    if (!setup_.board || (type != kRequestTypeOut && type != kRequestTypeIn) || value != 0 ||
        index != 0)
        return -EPIPE;
    if (type == kRequestTypeOut) return setup_.board->control_out(request, data, length);
    return setup_.board->control_in(request, data, length);
}

long UsbfsDevice::Transfer_Interface(UMockdevIoctlClient* client) {
    // The kernel claims an unclaimed interface for a program that uses its
    // endpoints, and refuses one that another program or a driver holds.
    if (claimed_by_ == client) return 0;
    if (!kernel_driver_.empty() || Claimed_By_Other(client)) {
        events_.push_back("transfer=busy");
        return -EBUSY;
    }
    // claimed_by_ is null here, because Claimed_By_Other has dropped any holder that closed its
    // file, so no reference is overwritten. The new reference keeps the pointer usable after this
    // client disconnects.
    claimed_by_ = static_cast<UMockdevIoctlClient*>(g_object_ref(client));
    events_.push_back("claimed");
    return 0;
}

long UsbfsDevice::Single_Bulk(UMockdevIoctlClient* who, UMockdevIoctlData* arg) {
    const auto endpoint = Get<uint32_t>(arg, bulk_at::kEndpoint);
    const auto length = static_cast<int>(Get<uint32_t>(arg, bulk_at::kLength));
    // The claim comes before the time-out, so a bulk transfer that times out still leaves the
    // interface claimed by its caller.
    if (const long busy = Transfer_Interface(who)) return busy;
    if (setup_.time_out) return -ETIMEDOUT;
    UMockdevIoctlData* data = length > 0 ? Resolve(arg, bulk_at::kData, length) : nullptr;
    if (length > 0 && !data) return -EFAULT;
    std::vector<uint8_t> bytes(data ? data->data : nullptr, data ? data->data + length : nullptr);
    const long result = Bulk(static_cast<int>(endpoint), bytes.data(), length);
    if (result > 0 && (endpoint & 0x80))
        umockdev_ioctl_data_update(data, 0, bytes.data(), static_cast<int>(result));
    return result;
}

long UsbfsDevice::Submit_Control_Urb(Client& client, UMockdevIoctlData* arg) {
    // The buffer holds the 8-byte setup packet, then the data stage.
    const int length = Get<int32_t>(arg, urb_at::kLength);
    // The upper limit is the setup packet plus the largest length its 16-bit wLength can name.
    if (length < 8 || length > 8 + 65535) return -EINVAL;
    UMockdevIoctlData* buffer = Resolve(arg, urb_at::kBuffer, static_cast<size_t>(length));
    if (!buffer) return -EFAULT;
    Urb urb;
    // This reference keeps the client's URB alive until Reap_Urb writes the result into it and
    // lets it go.
    urb.data = static_cast<UMockdevIoctlData*>(g_object_ref(arg));
    if (setup_.time_out) {
        client.pending.push_back(urb);  // never completes
        return 0;
    }
    std::vector<uint8_t> bytes(buffer->data, buffer->data + length);
    const int type = bytes[0];
    // wLength is little-endian and is cut to what the buffer holds: bytes 0x40 and 0x01 give 320,
    // but a 40-byte URB leaves 32.
    const int data_length = std::min(bytes[6] | (bytes[7] << 8), length - 8);
    const long result = Vendor_Request(type, bytes[1], bytes[2] | (bytes[3] << 8),
                                       bytes[4] | (bytes[5] << 8), bytes.data() + 8, data_length);
    if (result > 0 && (type & 0x80))
        umockdev_ioctl_data_update(buffer, 8, bytes.data() + 8, static_cast<int>(result));
    // A failed request still counts as a successful submission; the client learns of the error
    // from the URB's status when it reaps it.
    urb.status = result < 0 ? static_cast<int>(result) : 0;
    urb.actual_length = result < 0 ? 0 : static_cast<int>(result);
    client.completed.push_back(urb);
    return 0;
}

long UsbfsDevice::Submit_Urb(UMockdevIoctlClient* who, Client& client, UMockdevIoctlData* arg) {
    const int type = Get<uint8_t>(arg, urb_at::kType);
    if (type == USBDEVFS_URB_TYPE_CONTROL) return Submit_Control_Urb(client, arg);
    if (type != USBDEVFS_URB_TYPE_BULK) return -EINVAL;
    const int endpoint = Get<uint8_t>(arg, urb_at::kEndpoint);
    const int length = Get<int32_t>(arg, urb_at::kLength);
    if (length < 0) return -EINVAL;
    // Checked before Transfer_Interface, so a URB for an unknown endpoint does not claim the
    // interface.
    if (setup_.kind != DeviceKind::kBridge ||
        (endpoint != kBulkOutEndpoint && endpoint != kBulkInEndpoint))
        return -ENOENT;
    if (const long busy = Transfer_Interface(who)) return busy;
    Urb urb;
    urb.data = static_cast<UMockdevIoctlData*>(g_object_ref(arg));
    if (setup_.time_out) {
        client.pending.push_back(urb);  // never completes
        return 0;
    }
    // The transfer is done at once; the reap finds it complete. A stall is
    // a completed URB with status -EPIPE, as the kernel reports it.
    UMockdevIoctlData* buffer = length > 0 ? Resolve(arg, urb_at::kBuffer, length) : nullptr;
    if (length > 0 && !buffer) {
        // The URB enters no queue on this path, so no reap would ever drop the reference taken
        // above.
        g_object_unref(urb.data);
        return -EFAULT;
    }
    std::vector<uint8_t> bytes(buffer ? buffer->data : nullptr,
                               buffer ? buffer->data + length : nullptr);
    const long result = Bulk(endpoint, bytes.data(), length);
    if (result > 0 && (endpoint & 0x80))
        umockdev_ioctl_data_update(buffer, 0, bytes.data(), static_cast<int>(result));
    urb.status = result < 0 ? static_cast<int>(result) : 0;
    urb.actual_length = result < 0 ? 0 : static_cast<int>(result);
    client.completed.push_back(urb);
    return 0;
}

// Hands back URBs in the order they completed. Status and length go into the client's own URB,
// then that URB's address goes into the pointer the client passed. The reference is dropped last,
// since both steps still use urb.data.
long UsbfsDevice::Reap_Urb(Client& client, UMockdevIoctlData* arg) {
    if (client.completed.empty()) return -EAGAIN;
    Urb urb = client.completed.front();
    client.completed.pop_front();
    Put<int32_t>(urb.data, urb_at::kStatus, urb.status);
    Put<int32_t>(urb.data, urb_at::kActual, urb.actual_length);
    umockdev_ioctl_data_set_ptr(arg, 0, urb.data);
    g_object_unref(urb.data);
    return 0;
}

// A cancelled URB is not lost: it moves to the completed queue with its reference and is reaped
// with status -ENOENT. Only time_out fills pending, so without it there is nothing to cancel and
// the answer is -EINVAL.
long UsbfsDevice::Discard_Urb(Client& client) {
    if (client.pending.empty()) return -EINVAL;
    Urb urb = client.pending.front();
    client.pending.pop_front();
    urb.status = -ENOENT;
    client.completed.push_back(urb);
    return 0;
}

// More than a query: it also drops a claim whose holder has closed its file. After a false result
// claimed_by_ is either null or the caller, and Claim and Transfer_Interface rely on that.
// setup_.busy stands for a holder that is not a client here.
bool UsbfsDevice::Claimed_By_Other(UMockdevIoctlClient* client) {
    if (setup_.busy) return true;
    if (!claimed_by_ || claimed_by_ == client) return false;
    // A holder that closed its file without a release let go when it closed.
    if (umockdev_ioctl_client_get_connected(claimed_by_)) return true;
    g_object_unref(claimed_by_);
    claimed_by_ = nullptr;
    return false;
}

long UsbfsDevice::Claim(UMockdevIoctlClient* client, unsigned interface) {
    if (interface >= static_cast<unsigned>(Interface_Count(setup_.kind))) return -ENOENT;
    // Only interface 0 has its holder tracked; a claim on another existing interface succeeds and
    // leaves no trace.
    if (interface != 0) return 0;
    if (!kernel_driver_.empty() || Claimed_By_Other(client)) {
        events_.push_back("claim=busy");
        return -EBUSY;
    }
    // Claiming again by the same holder succeeds without a second reference or event, so one
    // release is enough.
    if (claimed_by_ != client) {
        claimed_by_ = static_cast<UMockdevIoctlClient*>(g_object_ref(client));
        events_.push_back("claimed");
    }
    return 0;
}

long UsbfsDevice::Release(UMockdevIoctlClient* client, unsigned interface) {
    if (interface >= static_cast<unsigned>(Interface_Count(setup_.kind))) return -ENOENT;
    if (interface != 0) return 0;
    // Only the holder may release, which keeps each unref matched to the reference its claim took.
    if (claimed_by_ != client) return -EINVAL;
    g_object_unref(claimed_by_);
    claimed_by_ = nullptr;
    events_.push_back("released");
    return 0;
}

long UsbfsDevice::Get_Driver(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    const auto interface = Get<uint32_t>(arg, 0);
    if (interface >= static_cast<unsigned>(Interface_Count(setup_.kind))) return -EINVAL;
    std::string driver;
    if (interface == 0 && !kernel_driver_.empty())
        driver = kernel_driver_;
    else if (interface == 0 && (Claimed_By_Other(client) || claimed_by_ == client))
        driver = "usbfs";  // a program's claim shows as usbfs's own driver
    if (driver.empty()) return -ENODATA;
    // The name follows the 4-byte interface number. snprintf cuts a long name and ends it with a
    // zero, and the zeroed array keeps stray stack bytes from the client.
    char name[USBDEVFS_MAXDRIVERNAME + 1] = {};
    std::snprintf(name, sizeof name, "%s", driver.c_str());
    umockdev_ioctl_data_update(arg, 4, reinterpret_cast<guint8*>(name), sizeof name);
    return 0;
}

long UsbfsDevice::Driver_Ioctl(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    const auto interface = Get<int32_t>(arg, ioctl_at::kInterface);
    const auto code = static_cast<unsigned long>(Get<uint32_t>(arg, ioctl_at::kCode));
    if (interface < 0 || interface >= Interface_Count(setup_.kind)) return -EINVAL;
    if (code == kDisconnectCode) {
        if (interface != 0) return -ENODATA;
        if (!kernel_driver_.empty()) {
            events_.push_back("detached=" + kernel_driver_);
            kernel_driver_.clear();
            return 0;
        }
        // Like the kernel, the disconnect takes the interface from another
        // program's usbfs claim too.
        if (Claimed_By_Other(client)) {
            events_.push_back("detached=usbfs");
            // The holder may be the simulated one or a real client, so both records are cleared;
            // otherwise the next claim would still find the interface busy.
            setup_.busy = false;
            if (claimed_by_) g_object_unref(claimed_by_);
            claimed_by_ = nullptr;
            return 0;
        }
        return -ENODATA;
    }
    if (code == kConnectCode) {
        // The kernel binds a driver again to an interface nobody holds.
        if (interface == 0 && kernel_driver_.empty() && !setup_.kernel_driver.empty() &&
            !Claimed_By_Other(client) && claimed_by_ != client) {
            kernel_driver_ = setup_.kernel_driver;
            events_.push_back("bound-again=" + kernel_driver_);
        }
        return 0;
    }
    return -ENOTTY;  // no driver here answers other codes (the hub's port query)
}

}  // namespace zq::vbridge
