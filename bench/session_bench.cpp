// The bridge session: what handing an operation to its thread costs beside
// running it in place, and the GUI thread's largest wait between two turns
// of its event loop while each kind of operation runs on a bench that
// answers late (host=frame) or not at all (the timeout fault under a host
// profile). A window that waited on USB would show the transfer's whole
// length as its gap.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <string>

#include "graphics/draw_form.h"
#include "graphics/draw_operation.h"
#include "link/bridge_link.h"
#include "sim/options.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"
#include "state/status_operations.h"
#include "text/text_operation.h"
#include "tools/dma_operation.h"
#include "tools/flash_form.h"
#include "tools/mpu_write_operation.h"
#include "tools/pixel_encoding.h"
#include "ui/bridge_session.h"
#include "ui/context.h"
#include "ui/event_loop_gap.h"
#include "ui/prompts.h"

namespace {

using zq::BridgeSession;
using zq::OperationBus;
using zq::OperationResult;

// A connected simulated board of the given options and a session over it.
struct Bench {
    std::unique_ptr<zq::sim::SimulatedUsb> usb;
    std::unique_ptr<zq::BridgeLink> link;
    zq::Context context;
    std::unique_ptr<BridgeSession> session;

    explicit Bench(const std::string& options, bool silent = false) {
        usb = zq::sim::SimulatedUsb::With_Board(*zq::sim::Parse_Options(options));
        link = std::make_unique<zq::BridgeLink>(*usb);
        link->Connect();
        context.link = link.get();
        session = std::make_unique<BridgeSession>(*link, context.snapshot);
        context.session = session.get();
        usb->fault_timeout = silent;
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    void Settle() {
        while (session->busy()) session->Wait_Idle();
    }
};

OperationResult Draw(OperationBus bus) {
    zq::draw::DrawValues v;
    v.window_width = 1024;
    v.window_height = 768;
    v.colour = 0xFF0000;
    v.points = {10, 10, 110, 110};
    return zq::draw::Run(bus, zq::draw::Figure::Square, true, v, "0xFF0000");
}

OperationResult Text(OperationBus bus) {
    zq::text::SendInput in;
    in.part = 1;
    in.text = u"The quick brown fox jumps over the lazy dog";
    return zq::text::Send(bus, in).operation;
}

OperationResult Dma(OperationBus bus) {
    zq::dma::DmaValues v;
    v.chip_select_index = 0;
    return zq::dma::Run(bus, v);
}

OperationResult Mpu_Write(OperationBus bus) {
    // A 1024 x 768 picture at 16 bits per pixel: 1.5 MiB over the bulk pipe.
    zq::mpu::WritePlan plan{std::vector<uint8_t>(1024u * 768u * 2u, 0x3c), 1024, 768, false, ""};
    return zq::mpu::Write(bus, plan, {0, 0, 1, 1024, 768, {}});
}

// --- the cost of the hand-over -------------------------------------------------

void BM_InPlace(benchmark::State& state, BridgeSession::Work work) {
    Bench b("5198");
    for (auto _ : state) benchmark::DoNotOptimize(work({*b.link, b.context.snapshot}));
}

// One operation handed over and its result back on the GUI thread: the
// time from the click to the result shown (two thread wake-ups).
void BM_ThroughSession(benchmark::State& state, BridgeSession::Work work) {
    Bench b("5198");
    for (auto _ : state) {
        bool done = false;
        (void)b.session->Submit(nullptr, work, [&done](const OperationResult&) { done = true; });
        b.Settle();
        benchmark::DoNotOptimize(done);
    }
}

// Operations queued back to back (a PIP drag, a script): what each costs
// the session once its thread is awake.
void BM_ThroughSessionQueued(benchmark::State& state, BridgeSession::Work work) {
    constexpr int kBatch = 64;
    Bench b("5198");
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) (void)b.session->Submit(nullptr, work);
        b.Settle();
    }
    state.counters["ops"] = benchmark::Counter(double(kBatch) * double(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

// The status window's Refresh from the click to the values shown, as the
// person sees it: in place (no session, as the tool ran before) and
// through the session.
void BM_StatusRefreshClick(benchmark::State& state, bool through_session,
                           const std::string& options) {
    Bench b(options);
    if (!through_session) b.context.session = nullptr;
    zq::TStatusForm1 status(b.context);
    QObject::connect(b.session.get(), &BridgeSession::Snapshot_Changed, &status,
                     &zq::TStatusForm1::Snapshot_Shown);
    b.context.redraw_status = [&status] { status.Show_Values(); };
    status.show();
    b.Settle();
    auto* refresh = status.findChild<QPushButton*>("Button1");
    for (auto _ : state) {
        refresh->click();
        b.Settle();
        // Both ways the window then paints what changed.
        QApplication::processEvents();
    }
}

// The drawing window's Run from the click to the listing shown.
void BM_DrawingRunClick(benchmark::State& state, bool through_session, const std::string& options) {
    Bench b(options);
    if (!through_session) b.context.session = nullptr;
    b.context.redraw_status = [] {};
    zq::TDrawForm1 draw(b.context);
    draw.show();
    auto* run = draw.findChild<QPushButton*>("Button2");
    for (auto _ : state) {
        run->click();
        b.Settle();
        QApplication::processEvents();
    }
}

// --- the GUI thread's largest gap --------------------------------------------------

void BM_GuiGap(benchmark::State& state, const std::string& options, bool silent,
               BridgeSession::Work work) {
    for (auto _ : state) {
        Bench b(options, silent);
        zq::EventLoopGap gap;
        gap.Start();
        (void)b.session->Submit(nullptr, work);
        b.Settle();
        gap.Stop();
        state.counters["gui_gap_ms"] = gap.largest_ms();
    }
}

// A 1 MiB image through the flash window's Auto with Verify.
void BM_GuiGapFlashAuto(benchmark::State& state, const std::string& options, bool silent) {
    for (auto _ : state) {
        Bench b(options, silent);
        zq::TFlashForm1 form(b.context);
        form.findChild<QRadioButton*>("RadioButton1")->click();
        zq::flash::LoadedImage image;
        image.status = zq::flash::LoadedImage::Status::Loaded;
        image.size = 1u << 20;
        image.data.assign(image.size, 0xa5);
        form.engine().Take_Image(std::move(image));
        form.engine().Check_Size();
        form.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        zq::EventLoopGap gap;
        gap.Start();
        form.Button7Click();
        b.Settle();
        gap.Stop();
        state.counters["gui_gap_ms"] = gap.largest_ms();
    }
}

void Register() {
    const std::pair<const char*, BridgeSession::Work> costs[] = {
        {"StatusRefresh", [](OperationBus bus) { return zq::status::Refresh(bus); }},
        {"DrawingRun", Draw},
    };
    for (const auto& [name, work] : costs) {
        benchmark::RegisterBenchmark((std::string("BM_InPlace/") + name).c_str(), BM_InPlace, work)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_ThroughSession/") + name).c_str(),
                                     BM_ThroughSession, work)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_ThroughSessionQueued/") + name).c_str(),
                                     BM_ThroughSessionQueued, work)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }

    // On the simulated bus with no latency (the hand-over's whole cost
    // shows) and on one that takes an xHCI host's time per transfer (what
    // the hand-over adds to a click on a bench).
    for (const std::string bus : {"5198", "5198,host=xhci"}) {
        const std::string on = bus == "5198" ? "" : "/xhci";
        for (const bool session : {false, true}) {
            const std::string how = (session ? "/session" : "/in_place") + on;
            benchmark::RegisterBenchmark(("BM_StatusRefreshClick" + how).c_str(),
                                         BM_StatusRefreshClick, session, bus)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("BM_DrawingRunClick" + how).c_str(), BM_DrawingRunClick,
                                         session, bus)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }

    const std::pair<const char*, BridgeSession::Work> operations[] = {
        {"Drawing", Draw}, {"Refresh", [](OperationBus bus) { return zq::status::Refresh(bus); }},
        {"Text", Text},    {"MpuWrite1024x768", Mpu_Write},
        {"Dma", Dma},
    };
    const struct {
        const char* name;
        const char* options;
        bool silent;
    } benches[] = {
        {"frame", "5198,host=frame,erase-ms=20", false},
        {"xhci_timeout", "5198,host=xhci,erase-ms=20", true},
    };
    for (const auto& bench : benches) {
        for (const auto& [name, work] : operations) {
            benchmark::RegisterBenchmark(
                (std::string("BM_GuiGap/") + name + "/" + bench.name).c_str(), BM_GuiGap,
                std::string(bench.options), bench.silent, work)
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(
            (std::string("BM_GuiGap/FlashAuto1MiBVerify/") + bench.name).c_str(),
            BM_GuiGapFlashAuto, std::string(bench.options), bench.silent)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zq::prompts().Set_Scripted(true);
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
