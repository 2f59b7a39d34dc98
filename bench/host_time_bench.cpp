// What each operation takes on a real full-speed bench: the simulated board
// with a host profile and model-time (nothing waits, every call's cost is
// added up), once per profile, beside what the bus and the flash chip allow
// for the same bytes. One row per operation, one run: the modelled seconds
// at host=xhci, host=ehci and host=frame, the limit, and each profile's
// ratio to it.
//
// The limit: reads at 19 packets of 64 bytes per 1 ms frame (16 MiB:
// 13.8 s); programming at page-us (850 us) per 256-byte page; an erase its
// erase-ms (40 s, a 128 Mb chip's typical erase); every other transfer its
// wire time alone (control: 8 set-up bytes and the data at 0.67 us a byte).
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "graphics/draw_block.h"
#include "link/bridge_link.h"
#include "link/requests.h"
#include "sim/bench_time.h"
#include "sim/usb_sim.h"
#include "state/snapshot.h"
#include "tests/sim/wire_recorder.h"
#include "text/text_operation.h"
#include "tools/flash_engine.h"
#include "tools/mpu_write_operation.h"
#include "tools/pixel_encoding.h"

namespace {

using zq::sim::Host;

constexpr std::array<Host, 3> kHosts = {Host::Xhci, Host::Ehci, Host::Frame};
constexpr uint32_t kFlashBytes = 16u << 20;
constexpr int kEraseMs = 40000;  // a 128 Mb chip's typical chip erase
constexpr int k128Mb = 2;        // the flash size's index

// A modelled bench: the board behind a recorder, so the wire of what went
// can be added up for the limit.
struct Bench {
    explicit Bench(Host host) {
        zq::sim::Options options;
        options.host = host;
        options.model_time = true;
        options.erase_ms = kEraseMs;
        usb = zq::sim::SimulatedUsb::With_Board(options);
        wire = std::make_unique<zq::test::WireRecorder>(*usb);
        link = std::make_unique<zq::BridgeLink>(*wire);
    }
    double seconds() const { return usb->bench_time.seconds(); }
    // The wire time alone of every transfer so far.
    double Wire_Seconds() const {
        double us = 0;
        for (const auto& t : wire->transfers) {
            const bool control = t.kind == zq::test::WireTransfer::kControlOut ||
                                 t.kind == zq::test::WireTransfer::kControlIn;
            us += control ? zq::sim::Control_Wire_Us(t.length)
                          : zq::sim::Bulk_Wire_Us(uint64_t(std::max(t.result, 0)));
        }
        return us / 1e6;
    }
    std::unique_ptr<zq::sim::SimulatedUsb> usb;
    std::unique_ptr<zq::test::WireRecorder> wire;
    std::unique_ptr<zq::BridgeLink> link;
    zq::ControllerSnapshot snapshot;
};

struct Row {
    std::array<double, 3> modelled{};  // seconds, by kHosts
    double limit = 0;
};

void Report(benchmark::State& state, const Row& row, const char* goal = nullptr) {
    for (size_t i = 0; i < kHosts.size(); ++i) {
        const std::string host = zq::sim::Host_Name(kHosts[i]);
        state.counters[host + "_s"] = row.modelled[i];
        state.counters[host + "/limit"] = row.limit > 0 ? row.modelled[i] / row.limit : 0;
    }
    state.counters["limit_s"] = row.limit;
    if (goal) state.SetLabel(goal);
}

// An operation other than the flash's: modelled on each host, its limit the
// wire of its transfers. `before` runs first, uncounted.
Row Model(const std::function<void(Bench&)>& op,
          const std::function<void(Bench&)>& before = nullptr) {
    Row row;
    for (size_t i = 0; i < kHosts.size(); ++i) {
        Bench b(kHosts[i]);
        b.link->Connect();
        if (before) before(b);
        b.wire->Clear();
        const double start = b.seconds();
        op(b);
        row.modelled[i] = b.seconds() - start;
        row.limit = b.Wire_Seconds();
    }
    return row;
}

// The flash figures of one Auto with Verify of 16 MiB on a 128 Mb chip, and
// of one read of 16 MiB in each read piece, on each host; worked out once.
struct FlashRows {
    Row auto_verify, erase, program, verify, read, read_64;
};

const FlashRows& Flash_Rows() {
    static const FlashRows rows = [] {
        FlashRows r;
        zq::flash::LoadedImage image;
        image.status = zq::flash::LoadedImage::Status::Loaded;
        image.size = kFlashBytes;
        image.data.assign(kFlashBytes, 0);
        for (uint32_t i = 0; i < kFlashBytes; ++i) image.data[i] = uint8_t(i * 7 + (i >> 12));
        for (size_t h = 0; h < kHosts.size(); ++h) {
            Bench b(kHosts[h]);
            b.link->Connect();
            zq::flash::FlashEngine engine(*b.link);
            engine.set_clock([&b] { return b.seconds(); });
            std::map<zq::flash::Step, double> steps;
            zq::flash::Callbacks callbacks;
            callbacks.finished = [&](const zq::flash::StepResult& s) {
                if (s.outcome == zq::flash::Outcome::Complete) steps[s.step] = s.seconds;
            };
            engine.set_callbacks(std::move(callbacks));
            engine.Choose_Size(k128Mb);
            zq::flash::LoadedImage copy = image;
            engine.Take_Image(std::move(copy));
            engine.Check_Size();
            const double start = b.seconds();
            engine.Auto(0, 0, true);
            r.auto_verify.modelled[h] = steps.size() == 3 ? b.seconds() - start : 0;
            r.erase.modelled[h] = steps[zq::flash::Step::Erase];
            r.program.modelled[h] = steps[zq::flash::Step::Program];
            r.verify.modelled[h] = steps[zq::flash::Step::Verify];
            for (const int piece : {zq::flash::kReadPiece, zq::flash::kMinReadPiece}) {
                engine.Set_Read_Piece(piece);
                std::vector<uint8_t> out;
                const auto read = engine.Read_Alone(0, 0, kFlashBytes, out);
                const double seconds = out == image.data ? read.seconds : 0;
                (piece == zq::flash::kMinReadPiece ? r.read_64 : r.read).modelled[h] = seconds;
            }
        }
        const double read_limit = zq::sim::Read_Limit_Us(kFlashBytes) / 1e6;
        const double program_limit =
            zq::sim::Program_Limit_Us(kFlashBytes, zq::sim::kDefaultPageUs) / 1e6;
        r.erase.limit = kEraseMs / 1000.0;
        r.program.limit = program_limit;
        r.verify.limit = r.read.limit = r.read_64.limit = read_limit;
        r.auto_verify.limit = r.erase.limit + program_limit + read_limit;
        return r;
    }();
    return rows;
}

// One row of the flash figures; goal: what the row is held to, if anything.
void BM_Flash(benchmark::State& state, Row FlashRows::*row, const char* goal) {
    for (auto _ : state) benchmark::DoNotOptimize(Flash_Rows());
    Report(state, Flash_Rows().*row, *goal ? goal : nullptr);
}

// The main window's connect: the bridge found and claimed, then the board's
// identity and registers read into the snapshot.
void BM_Connect(benchmark::State& state) {
    Row row;
    for (auto _ : state)
        row = Model([](Bench& b) {
            b.link->Connect();
            zq::Get_ZQ5198_Settings(*b.link, b.snapshot);
        });
    Report(state, row);
}

void BM_Refresh(benchmark::State& state) {
    Row row;
    for (auto _ : state)
        row = Model([](Bench& b) { zq::Get_ZQ5198_Settings(*b.link, b.snapshot); });
    Report(state, row);
}

// A drawing Run: a filled 100 x 100 square's block, the draw request and
// the refresh after it.
void BM_DrawingRun(benchmark::State& state) {
    Row row;
    for (auto _ : state)
        row = Model([](Bench& b) {
            zq::draw::DrawValues v;
            v.window_width = 1024;
            v.window_height = 768;
            v.colour = 0xFF0000;
            v.points = {10, 10, 110, 110};
            const int length =
                zq::draw::Lay_Block(zq::draw::Figure::Square, true, v, b.link->transfer_buffer);
            b.link->Load_Block(length, zq::timeout::kDefault);
            b.link->Send_Request(zq::req::kDraw, zq::timeout::kDefault);
            zq::Get_ZQ5198_Settings(*b.link, b.snapshot);
        });
    Report(state, row);
}

// The text window's Send of a line of 64 characters on the internal CGROM.
void BM_TextSend(benchmark::State& state) {
    Row row;
    for (auto _ : state)
        row = Model(
            [](Bench& b) {
                zq::text::SendInput input;
                input.part = 1;
                input.values.width = 1024;
                input.values.height = 100;
                input.text = std::u16string(64, u'A');
                benchmark::DoNotOptimize(zq::text::Send({*b.link, b.snapshot}, input));
            },
            [](Bench& b) { zq::Get_ZQ5198_Settings(*b.link, b.snapshot); });
    Report(state, row);
}

// The MPU write tool's "Write Picture To LCD" of a 1024 x 768 picture at
// 16 bpp: 1.5 MiB over the bulk pipe.
void BM_MpuWrite1024x768(benchmark::State& state) {
    Row row;
    for (auto _ : state)
        row = Model(
            [](Bench& b) {
                zq::mpu::WritePlan plan =
                    zq::mpu::Plan_Write(zq::pixels::Make_Picture24(1024, 768), 1);
                zq::mpu::WriteInput input;
                input.depth_code = 1;
                input.picture_width = 1024;
                input.picture_height = 768;
                benchmark::DoNotOptimize(zq::mpu::Write({*b.link, b.snapshot}, plan, input));
            },
            [](Bench& b) { zq::Get_ZQ5198_Settings(*b.link, b.snapshot); });
    Report(state, row);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Flash, Read16MiB, &FlashRows::read, "goals: xhci <= 1.3, frame <= 1.5")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flash, Read16MiB_Piece64, &FlashRows::read_64, "--read-piece 64, as before")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flash, AutoVerify16MiB, &FlashRows::auto_verify, "128 Mb, erase 40 s")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flash, Erase, &FlashRows::erase, "")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flash, Program16MiB, &FlashRows::program, "goal: xhci <= 1.3")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flash, Verify16MiB, &FlashRows::verify, "goals: xhci <= 1.3, frame <= 1.5")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Connect)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refresh)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MpuWrite1024x768)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
