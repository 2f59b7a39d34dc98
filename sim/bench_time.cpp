#include "sim/bench_time.h"

#include <algorithm>
#include <thread>

namespace zq::sim {

namespace {
constexpr double kPacketsPerFrame = 19;
constexpr double kFrameUs = 1000;
constexpr double kControlByteUs = 0.67;

uint64_t Packets(uint64_t bytes) {
    return (bytes + 63) / 64;
}

// libusb hands the kernel a long bulk call as URBs of up to 16 KiB, and the
// host pays its fixed cost for each.
double Urbs(uint64_t bytes) {
    return double(std::max<uint64_t>(1, (bytes + kUrbBytes - 1) / kUrbBytes));
}
}  // namespace

HostCost Host_Cost(Host host) {
    switch (host) {
        case Host::Xhci:
            return {200, 130};
        case Host::Ehci:
            return {500, 300};
        case Host::Frame:
            return {1000, 1000};
        case Host::None:
            break;
    }
    return {0, 0};
}

double Bulk_Wire_Us(uint64_t bytes) {
    return double(Packets(bytes)) * kFrameUs / kPacketsPerFrame;
}

double Control_Wire_Us(int data_bytes) {
    return (8 + std::max(0, data_bytes)) * kControlByteUs;
}

double Read_Limit_Us(uint64_t bytes) {
    return Bulk_Wire_Us(bytes);
}

double Program_Limit_Us(uint64_t bytes, int page_us) {
    const uint64_t pages = (bytes + kPageBytes - 1) / kPageBytes;
    return double(pages) * page_us;
}

void BenchTime::Configure(const Options& options) {
    host_ = options.host;
    page_us_ = options.page_us;
    model_ = options.model_time;
}

double BenchTime::now_us() const {
    if (model_) return modelled_us_;
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_)
        .count();
}

void BenchTime::Advance_To(double us) {
    if (model_) {
        modelled_us_ = std::max(modelled_us_, us);
        return;
    }
    // An absolute deadline: a sleep that overshoots is not paid twice.
    std::this_thread::sleep_until(start_ + std::chrono::duration<double, std::micro>(us));
}

void BenchTime::Control(int data_bytes) {
    if (!profiled()) return;
    Advance_To(now_us() + Host_Cost(host_).control_us + Control_Wire_Us(data_bytes));
}

void BenchTime::Bulk_In(int bytes) {
    if (!profiled()) return;
    const auto n = uint64_t(std::max(0, bytes));
    Advance_To(now_us() + Urbs(n) * Host_Cost(host_).bulk_us + Bulk_Wire_Us(n));
}

void BenchTime::Bulk_Out(int bytes, PageClock& pages) {
    if (!profiled()) return;
    const auto n = uint64_t(std::max(0, bytes));
    double t = now_us() + Urbs(n) * Host_Cost(host_).bulk_us;
    if (!pages.programming) {
        Advance_To(t + Bulk_Wire_Us(n));
        return;
    }
    // Page by page: the bytes of the next page go once the last page is
    // written, and a full page keeps the bridge busy for page-us.
    for (uint64_t left = n; left > 0;) {
        const uint64_t part = std::min<uint64_t>(left, kPageBytes - pages.into_page);
        t = std::max(t, pages.busy_until_us) + Bulk_Wire_Us(part);
        pages.into_page += uint32_t(part);
        left -= part;
        if (pages.into_page == kPageBytes) {
            pages.into_page = 0;
            pages.busy_until_us = t + page_us_;
        }
    }
    Advance_To(t);
}

void BenchTime::Timed_Out(int timeout_ms) {
    if (!profiled()) return;
    Advance_To(now_us() + 1000.0 * std::max(0, timeout_ms));
}

}  // namespace zq::sim
