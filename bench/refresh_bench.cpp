// One whole snapshot refresh (identity + four register lists, fourteen
// transfers) against the simulated board with no latency: the tool's own
// cost per refresh.
#include <benchmark/benchmark.h>

#include "link/bridge_link.h"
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

BENCHMARK_MAIN();
