// What a call costs on a real full-speed bench, and the clock that pays it.
// The simulated bus and the virtual bridge both charge every transfer here,
// so a run over either takes the time the same run takes at a real host:
// a fixed cost per call by host controller, the wire at 19 packets of 64
// bytes per 1 ms frame, and the flash chip's page time while programming.
// With model-time nothing waits: the clock only adds the costs up.
#pragma once

#include <chrono>
#include <cstdint>

#include "sim/options.h"

namespace zq::sim {

// The fixed part of a call at one kind of host, in microseconds.
struct HostCost {
    double control_us;
    double bulk_us;  // per URB of up to 16 KiB
};
HostCost Host_Cost(Host host);

// The wire alone: a bulk transfer of n bytes is ceil(n / 64) packets, 19 to
// a 1 ms frame; a control transfer its 8 set-up bytes and its data at
// 0.67 us a byte.
double Bulk_Wire_Us(uint64_t bytes);
double Control_Wire_Us(int data_bytes);
// What the bus and the chip allow for a read or a program of n bytes: the
// wire alone, or page-us per 256 bytes programmed.
double Read_Limit_Us(uint64_t bytes);
double Program_Limit_Us(uint64_t bytes, int page_us);

inline constexpr int kUrbBytes = 16384;
inline constexpr int kPageBytes = 256;

// A board's chip while it programs: bytes taken since the program request,
// and until when the last full page keeps the bridge busy.
struct PageClock {
    bool programming = false;
    uint32_t into_page = 0;  // bytes of the page being filled
    double busy_until_us = 0;
};

class BenchTime {
public:
    BenchTime() = default;
    explicit BenchTime(const Options& options) { Configure(options); }
    void Configure(const Options& options);

    // A host profile is on: calls cost time, erases run on this clock.
    bool profiled() const { return host_ != Host::None; }
    // Costs are only added up; nothing waits.
    bool modelled() const { return model_; }
    Host host() const { return host_; }
    int page_us() const { return page_us_; }

    // Microseconds since the bench began: the sum of the costs when
    // modelled, else the time that really passed.
    double now_us() const;
    double seconds() const { return now_us() / 1e6; }

    // Each charges a call that has just been served (nothing without a
    // profile). Bulk counts are the bytes that moved.
    void Control(int data_bytes);
    void Bulk_In(int bytes);
    // Bytes for the flash wait while a page programs (the bridge NAKs them),
    // and that wait overlaps the host's fixed cost of the call.
    void Bulk_Out(int bytes, PageClock& pages);
    // A call that timed out took its whole time-out.
    void Timed_Out(int timeout_ms);

private:
    // Moves the clock on to `us`: sleeps until then, or only notes it.
    void Advance_To(double us);

    Host host_ = Host::None;
    int page_us_ = kDefaultPageUs;
    bool model_ = false;
    double modelled_us_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace zq::sim
