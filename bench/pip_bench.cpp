// One drag step of the picture-in-picture window against the simulated
// board with no latency: the mouse move writes the display position, Set
// sends the block with request 0x80, the status Refresh reads the
// controller back (sixteen transfers in all), and the panel recomposes the
// display with the PIP on top. Dragging is not throttled, so this is the
// tool's own share of every step the user sees.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

#include "ui/context.h"
#include "panel/panel_window.h"
#include "bench/window_bench_main.h"
#include "graphics/pip_form.h"
#include "sim/panel.h"
#include "sim/usb_sim.h"

namespace {

// Counts the paints of the panel's picture.
struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

struct Dragging {
    std::unique_ptr<zq::sim::SimulatedUsb> usb = zq::sim::SimulatedUsb::With_Board({});
    zq::BridgeLink link{*usb};
    zq::Context context;
    zq::PanelWindow panel{*usb->board()};
    std::unique_ptr<zq::TPIPForm1> form;
    int panel_updates = 0;
    Paints paints;

    explicit Dragging(bool with_panel, int zoom = 100) {
        link.Connect();
        context.link = &link;
        context.refresh = [this] { zq::Get_ZQ5198_Settings(link, context.snapshot); };
        context.Refresh_Status();
        if (with_panel) {
            usb->board()->on_display_changed = [this] {
                ++panel_updates;
                panel.Display_Changed();
            };
            panel.Set_Zoom(zoom);
            panel.show();
            panel.findChild<QWidget*>("PanelCanvas")->installEventFilter(&paints);
        }
        form = std::make_unique<zq::TPIPForm1>(context);
        form->show();
        form->SpeedButton3Click();
        form->findChild<QLineEdit*>("Edit1")->setText("320");
        form->findChild<QLineEdit*>("Edit2")->setText("240");
        form->SpeedButton1Click();
        form->Panel1Click();            // drag mode on
        QApplication::processEvents();  // both windows exposed, so repaint paints
    }
    ~Dragging() { form.reset(); }

    // The mouse move, then the event loop until the panel has composed what
    // changed (first turn) and painted it (the repaint it asked for, next turn).
    void Step(int i, bool with_panel) {
        form->Panel1MouseMove(i % 192, i % 144);
        if (!with_panel) return;
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

void BM_PipDragStep(benchmark::State& state) {
    Dragging d(false);
    int i = 0;
    for (auto _ : state) d.Step(i++, false);
    state.counters["transfers/step"] = 16;
}
BENCHMARK(BM_PipDragStep)->Unit(benchmark::kMicrosecond);

void BM_PipDragStepWithPanel(benchmark::State& state) {
    Dragging d(true, int(state.range(0)));
    int i = 0;
    for (auto _ : state) d.Step(i++, true);
    state.counters["panel updates/step"] =
        benchmark::Counter(d.panel_updates, benchmark::Counter::kAvgIterations);
    state.counters["paints/step"] =
        benchmark::Counter(d.paints.count, benchmark::Counter::kAvgIterations);
}
// At 1:1 and at 50 %, where the panel window usually sits beside the
// status window on a laptop screen (each screen pixel averages four).
BENCHMARK(BM_PipDragStepWithPanel)
    ->ArgName("zoom%")
    ->Arg(100)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);

// The panel's share of a step on its own: composing 1024 x 768 pixels.
void BM_PanelCompose(benchmark::State& state) {
    Dragging d(false);
    for (auto _ : state) benchmark::DoNotOptimize(zq::sim::Compose_Panel(*d.usb->board()));
}
BENCHMARK(BM_PanelCompose)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return zq::bench::Run_Window_Benchmarks(argc, argv);
}
