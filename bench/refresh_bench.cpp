// One whole snapshot refresh (identity + four register lists, fourteen
// transfers) against the simulated board with no latency: the tool's own
// cost per refresh.
#include <benchmark/benchmark.h>

#include "graphics/draw_block.h"
#include "link/bridge_link.h"
#include "link/requests.h"
#include "sim/usb_sim.h"
#include "state/snapshot.h"

static void BM_SnapshotRefresh(benchmark::State& state) {
    auto usb = zq::sim::SimulatedUsb::With_Board({});
    zq::BridgeLink link(*usb);
    link.Connect();
    zq::ControllerSnapshot s;
    for (auto _ : state) {
        zq::Get_ZQ5198_Settings(link, s);
        benchmark::DoNotOptimize(s.panel_width);
    }
    state.counters["transfers/refresh"] = 14;
}
BENCHMARK(BM_SnapshotRefresh)->Unit(benchmark::kMicrosecond);

// A drawing Run's requests: a filled 100 x 100 square's block, the draw
// request and the refresh after it; the board draws the square.
static void BM_DrawingRun(benchmark::State& state) {
    auto usb = zq::sim::SimulatedUsb::With_Board({});
    zq::BridgeLink link(*usb);
    link.Connect();
    zq::ControllerSnapshot s;
    zq::draw::DrawValues v;
    v.window_width = 1024;
    v.window_height = 768;
    v.colour = 0xFF0000;
    v.points = {10, 10, 110, 110};
    for (auto _ : state) {
        const int length =
            zq::draw::Lay_Block(zq::draw::Figure::Square, true, v, link.transfer_buffer);
        link.Load_Block(length, zq::timeout::kDefault);
        link.Send_Request(zq::req::kDraw, zq::timeout::kDefault);
        zq::Get_ZQ5198_Settings(link, s);
        benchmark::DoNotOptimize(s.panel_width);
    }
    state.counters["transfers/run"] = 16;
}
BENCHMARK(BM_DrawingRun)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
