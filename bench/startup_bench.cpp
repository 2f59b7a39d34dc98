// Start-up to the first shown main window with the simulated board, and one
// status Refresh including the redraw of the three pages.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include "ui/context.h"
#include "app/window_set.h"
#include "bench/window_bench_main.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"

namespace {

struct Tool {
    std::unique_ptr<zq::sim::SimulatedUsb> usb = zq::sim::SimulatedUsb::With_Board({});
    zq::BridgeLink link{*usb};
    zq::Context context;
    zq::WindowSet windows;
    Tool() {
        context.link = &link;
        windows = zq::Create_Windows(context, "Simulated board");
        windows.main->show();
        QApplication::processEvents();
    }
    ~Tool() {
        for (QWidget* w : windows.all) w->hide();
        for (auto it = windows.all.rbegin(); it != windows.all.rend(); ++it) delete *it;
    }
};

void BM_StartupToShownMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        Tool tool;
        // Includes tearing the windows down again, a small share of the figure.
        benchmark::DoNotOptimize(tool.windows.main->isVisible());
    }
}
BENCHMARK(BM_StartupToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StatusRefreshWithRedraw(benchmark::State& state) {
    Tool tool;
    for (auto _ : state) {
        tool.windows.status->Refresh();
        tool.windows.status->repaint();
    }
}
BENCHMARK(BM_StatusRefreshWithRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return zq::bench::Run_Window_Benchmarks(argc, argv);
}
