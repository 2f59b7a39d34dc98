// What each call costs under a host profile, against the figures a real
// full-speed bench gives: host fixed costs, 19 packets of 64 bytes to a
// 1 ms frame, the flash chip's page time and erase time.
#include "sim/bench_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "link/bridge_link.h"
#include "link/requests.h"
#include "sim/usb_sim.h"

namespace zq::sim {
namespace {

// A connected link over a board with the given options.
struct Bench {
    explicit Bench(const std::string& options)
        : usb(SimulatedUsb::With_Board(*Parse_Options(options))), link(*usb) {
        link.Connect();
    }
    double now() const { return usb->bench_time.now_us(); }
    // Starts a flash read or program at 0, so bulk data has somewhere to go.
    void Request(uint8_t code) {
        link.transfer_buffer[0] = 0;
        link.transfer_buffer[1] = 0;
        link.transfer_buffer[2] = 0;
        link.transfer_buffer[3] = 0;
        link.transfer_buffer[4] = 0;
        link.transfer_buffer[5] = 1;
        link.transfer_buffer[6] = 0;
        link.transfer_buffer[7] = 0;
        link.Load_Block(code == req::kFlashRead ? 8 : 4, timeout::kDefault);
        link.Send_Request(code, timeout::kDefault);
    }
    std::unique_ptr<SimulatedUsb> usb;
    BridgeLink link;
    uint8_t data[16384] = {};
};

// The microseconds one call costs, after its set-up.
double Cost(Bench& b, const std::function<void(Bench&)>& setup,
            const std::function<void(Bench&)>& call) {
    if (setup) setup(b);
    const double before = b.now();
    call(b);
    return b.now() - before;
}

TEST(BenchTime, EachCallCostsWhatTheProfileSays) {
    const auto control = [](Bench& b) {
        b.link.Send_Request(req::kFlashStatus, timeout::kDefault);
    };
    const auto read_from_flash = [](Bench& b) {
        b.Request(req::kFlashRead);
        b.link.Bulk_Read(b.data, 1, timeout::kDefault);  // the leading byte
    };
    const auto read64 = [](Bench& b) { b.link.Bulk_Read(b.data, 64, timeout::kDefault); };
    const auto read16k = [](Bench& b) { b.link.Bulk_Read(b.data, 16384, timeout::kDefault); };
    // The first piece fills a page; the one after it waits out page-us.
    const auto after_a_page = [](Bench& b) {
        b.Request(req::kFlashProgram);
        b.link.Bulk_Write(b.data, 256, timeout::kDefault);
    };
    const auto piece = [](Bench& b) { b.link.Bulk_Write(b.data, 256, timeout::kDefault); };
    const auto first_piece = [](Bench& b) { b.Request(req::kFlashProgram); };

    struct Case {
        const char* options;
        const char* what;
        std::function<void(Bench&)> setup, call;
        double expected_us;
    };
    // Control: fixed + (8 + data) x 0.67 us; bulk: fixed per URB + ceil(n / 64)
    // packets at 1000/19 us; a piece after a page: max(fixed, page-us) + wire.
    const std::vector<Case> cases = {
        {"host=xhci", "control transfer", nullptr, control, 200 + 5.36},
        {"host=ehci", "control transfer", nullptr, control, 500 + 5.36},
        {"host=frame", "control transfer", nullptr, control, 1000 + 5.36},
        {"host=xhci", "64-byte bulk read", read_from_flash, read64, 130 + 52.63},
        {"host=ehci", "64-byte bulk read", read_from_flash, read64, 300 + 52.63},
        {"host=frame", "64-byte bulk read", read_from_flash, read64, 1000 + 52.63},
        {"host=xhci", "16 KiB bulk read", read_from_flash, read16k, 130 + 13473.68},
        {"host=frame", "16 KiB bulk read", read_from_flash, read16k, 1000 + 13473.68},
        {"host=xhci", "first 256-byte piece", first_piece, piece, 130 + 210.53},
        {"host=xhci", "256-byte piece after a page", after_a_page, piece, 850 + 210.53},
        {"host=ehci", "256-byte piece after a page", after_a_page, piece, 850 + 210.53},
        {"host=frame", "256-byte piece after a page", after_a_page, piece, 1000 + 210.53},
        {"host=xhci,page-us=3000", "piece after a slow page", after_a_page, piece, 3000 + 210.53},
        {"host=xhci,timeout", "a timed-out call", nullptr,
         [](Bench& b) { b.link.Bulk_Read(b.data, 64, 3000); }, 3000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + ": " + c.what);
        Bench b(std::string(c.options) + ",model-time");
        EXPECT_NEAR(Cost(b, c.setup, c.call), c.expected_us, 0.05);
    }
}

// Polls the erase to its end; the bench time it took and the polls.
std::pair<double, int> Erase(Bench& b) {
    b.link.Send_Request(req::kFlashChipErase, timeout::kLong);
    const double start = b.now();
    int polls = 0;
    do {
        b.link.Send_Request(req::kFlashStatus, timeout::kDefault);
        b.link.Read_Back(1, timeout::kDefault);
        ++polls;
    } while ((b.link.transfer_buffer[0] & 1) && polls < 1000000);
    return {b.now() - start, polls};
}

TEST(BenchTime, AnEraseLastsItsMillisecondsOfBenchTime) {
    // A poll is two control transfers: 2 x 200 us + 9 x 0.67 us at xhci, and
    // the first poll that finds the chip ready comes after the 100 ms.
    Bench modelled("host=xhci,model-time,erase-ms=100");
    const auto [took, polls] = Erase(modelled);
    const double poll_us = 2 * 200 + (8 + 8 + 1) * 0.67;
    EXPECT_GE(took, 100000);
    EXPECT_LT(took, 100000 + poll_us + 1);
    EXPECT_EQ(polls, int(100000 / poll_us) + 1);

    // Waiting, the same erase takes its time in real time too.
    Bench waiting("host=xhci,erase-ms=20");
    const auto begun = std::chrono::steady_clock::now();
    Erase(waiting);
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(20));
}

TEST(BenchTime, ModelledTimeDoesNotWait) {
    // An hour of time-outs costs nothing on the wall clock.
    Bench b("host=frame,model-time,timeout");
    const auto begun = std::chrono::steady_clock::now();
    for (int i = 0; i < 1200; ++i) b.link.Bulk_Read(b.data, 64, 3000);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(1));
    EXPECT_NEAR(b.now(), 3600e6, 1);
}

TEST(BenchTime, BusAndChipLimits) {
    // 16 MiB at 1,216 bytes per ms, and 65,536 pages of 850 us.
    EXPECT_NEAR(Read_Limit_Us(16u << 20) / 1e6, 13.797, 0.001);
    EXPECT_NEAR(Program_Limit_Us(16u << 20, kDefaultPageUs) / 1e6, 55.71, 0.01);
}

}  // namespace
}  // namespace zq::sim
