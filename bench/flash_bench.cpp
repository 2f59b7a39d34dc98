// Program and verify of a 64 MiB image through the flash engine against
// the simulated board with no latency: the tool's own cost per byte. A
// full-speed USB link moves about 1.2 MB/s, so at 25 MB/s or more the tool
// adds under 5 % to a real programming run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "link/bridge_link.h"
#include "sim/usb_sim.h"
#include "tools/flash_engine.h"

namespace {

void BM_ProgramAndVerify64MiB(benchmark::State& state) {
    auto usb = zq::sim::SimulatedUsb::With_Board({});
    zq::BridgeLink link(*usb);
    link.Connect();
    zq::flash::FlashEngine engine(link);
    uint64_t pieces = 0;
    zq::flash::Callbacks callbacks;
    // As in the window: a progress report and an event turn after every piece.
    callbacks.progress = [&](zq::flash::Step, uint64_t, uint64_t) { ++pieces; };
    callbacks.let_events_run = [] {};
    engine.set_callbacks(std::move(callbacks));

    constexpr uint32_t kSize = 64u << 20;
    zq::flash::LoadedImage image;
    image.status = zq::flash::LoadedImage::Status::Loaded;
    image.size = kSize;
    image.data.resize(kSize);
    std::mt19937 gen(5);
    for (auto& b : image.data) b = static_cast<uint8_t>(gen());
    engine.Take_Image(std::move(image));
    engine.Choose_Size(4);

    bool ok = true;
    for (auto _ : state) {
        ok = ok && engine.Program(0).outcome == zq::flash::Outcome::Complete;
        ok = ok && engine.Verify(0).outcome == zq::flash::Outcome::Complete;
    }
    if (!ok) state.SkipWithError("program or verify failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
    state.counters["MB/s"] = benchmark::Counter(double(kSize) / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
    state.counters["pieces"] = double(pieces) / double(state.iterations());
}
BENCHMARK(BM_ProgramAndVerify64MiB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
