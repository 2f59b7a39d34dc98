// The bridge session on a bench that does not answer at once: the windows
// keep running while the session's thread waits on USB, a silent board
// costs one time-out, and a question asked during a flash step does not
// pause it.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "app/window_set.h"
#include "link/bridge_link.h"
#include "link/requests.h"
#include "link/trace.h"
#include "sim/options.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"
#include "state/status_operations.h"
#include "tests/tools/bmp_writer.h"
#include "tools/flash_form.h"
#include "tools/mpu_write_form.h"
#include "ui/bridge_session.h"
#include "ui/context.h"
#include "ui/event_loop_gap.h"
#include "ui/prompts.h"

namespace zq {

namespace {
// Everything queued, and what its results queued in turn, has run.
void Settle(BridgeSession& session) {
    while (session.busy()) session.Wait_Idle();
}

// Work that holds the session's thread until released, so what is
// submitted meanwhile waits in the queue.
struct Gate {
    std::atomic<bool> started{false}, open{false};
    BridgeSession::Work Work(std::function<void(OperationBus&)> then = {}) {
        return [this, then = std::move(then)](OperationBus bus) {
            started = true;
            while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (then) then(bus);
            return OperationResult{};
        };
    }
};
}  // namespace

class BridgeSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<sim::SimulatedUsb> usb_;
    std::unique_ptr<BridgeLink> link_;
    std::unique_ptr<Context> context_;  // what the windows of a case are handed
    std::unique_ptr<BridgeSession> session_;

    Context& context() { return *context_; }
    std::unique_ptr<Trace> trace_;  // outlives the session's last transfer

    void Start(const char* options, BridgeSession::Where where = BridgeSession::Where::kOwnThread) {
        prompts().Set_Scripted(true);
        const Result<sim::Options> parsed = sim::Parse_Options(options);
        QVERIFY(parsed);
        usb_ = sim::SimulatedUsb::With_Board(*parsed);
        link_ = std::make_unique<BridgeLink>(*usb_);
        link_->Connect();
        QCOMPARE(int(link_->bridge_connected), 1);
        context_ = std::make_unique<Context>();
        context().link = link_.get();
        context().connection_pictures = ZQ_SOURCE_DIR "/app/icons";
        session_ = std::make_unique<BridgeSession>(*link_, context().snapshot, where);
        context().session = session_.get();
    }

private slots:
    void cleanup() {
        prompts().while_asked = nullptr;
        session_.reset();
        context_.reset();
        trace_.reset();
        link_.reset();
        usb_.reset();
    }

    // Moves that wait behind other work go out as the latest of each stream
    // only, at the place of the first that waited; a replaced move's done
    // never runs, and it is not counted as more work.
    void movesWaitingBehindWorkGoOutAsTheLatestOnly() {
        Start("5198");
        Gate gate;
        std::mutex ran_mutex;
        std::vector<int> ran, done;
        const auto move = [&](int position) {
            return [&, position](OperationBus) {
                const std::lock_guard lock(ran_mutex);
                ran.push_back(position);
                return OperationResult{};
            };
        };
        const auto note_done = [&](int position) {
            return [&, position](const OperationResult&) { done.push_back(position); };
        };
        QVERIFY(session_->Submit(this, gate.Work()));
        const uint64_t before = session_->submitted();
        int drag = 0, scroll = 0;  // two streams, told apart by key
        for (int position : {1, 2, 3})
            QVERIFY(session_->Submit_Latest(&drag, this, move(position), note_done(position)));
        QVERIFY(session_->Submit_Latest(&scroll, this, move(100), note_done(100)));
        QVERIFY(session_->Submit_Latest(&drag, this, move(4), note_done(4)));
        QCOMPARE(session_->submitted(), before + 2);
        gate.open = true;
        Settle(*session_);
        QCOMPARE(ran, (std::vector<int>{4, 100}));
        QCOMPARE(done, (std::vector<int>{4, 100}));
        QVERIFY(!session_->busy());

        // With nothing waiting, each move goes out.
        ran.clear();
        for (int position : {5, 6}) {
            QVERIFY(session_->Submit_Latest(&drag, this, move(position)));
            Settle(*session_);
        }
        QCOMPARE(ran, (std::vector<int>{5, 6}));
    }

    // While a step runs, on the session's thread or in place with the GUI's
    // events let run between its pieces, the session alone refuses other
    // work and a second step, naming the step, and nothing of theirs
    // reaches the board; work that must wait (a reconnect) runs after the
    // step, and every done in the order submitted.
    void aStepRefusesOtherWorkOnItsThreadOrInPlace_data() {
        QTest::addColumn<bool>("in_place");
        QTest::newRow("own thread") << false;
        QTest::newRow("in place") << true;
    }
    void aStepRefusesOtherWorkOnItsThreadOrInPlace() {
        QFETCH(bool, in_place);
        Start("5198", in_place ? BridgeSession::Where::kInPlace : BridgeSession::Where::kOwnThread);
        QCOMPARE(session_->in_place(), in_place);
        std::atomic<bool> open{false};
        std::atomic<int> other_runs{0};
        QStringList order, refusals;
        const auto other = [&](OperationBus bus) {
            ++other_runs;
            bus.link.Send_Request(req::kDraw, 3000);
            return OperationResult{};
        };
        // Asked from the GUI's events while the step runs.
        QTimer::singleShot(0, this, [&] {
            if (const Result<> r = session_->Submit(this, other); !r)
                refusals << QString::fromStdString(r.reason());
            if (const Result<> r = session_->Run_Step(
                    "Erase", this, [](BridgeLink&) {}, [] {});
                !r)
                refusals << QString::fromStdString(r.reason());
            session_->Submit_After(
                this, [](OperationBus) { return OperationResult{}; },
                [&](const OperationResult&) { order << "after"; });
            QCOMPARE(session_->While_Step_Text(), QString(" while the flash step Auto runs"));
            open = true;
        });
        const size_t executed_before = usb_->board()->executed.size();
        QVERIFY(session_->Run_Step(
            "Auto", this,
            [&](BridgeLink&) {
                while (!open) {
                    session_->Let_Events_Run();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            },
            [&] { order << "step"; }));
        Settle(*session_);
        const QString busy = "The bridge is busy: the flash step Auto runs.";
        QCOMPARE(refusals, (QStringList{busy, busy}));
        QCOMPARE(order, (QStringList{"step", "after"}));
        QCOMPARE(other_runs.load(), 0);
        QCOMPARE(usb_->board()->executed.size(), executed_before);
        QVERIFY(session_->step().isEmpty());
        // The step over, the same work goes through.
        QVERIFY(session_->Submit(this, other));
        Settle(*session_);
        QCOMPARE(other_runs.load(), 1);
    }

    // In place, work submitted from inside work (a hook of the bus, a
    // script line armed between two transfers) waits for it to end rather
    // than running in the middle of its transfers; waiting for the session
    // there returns at once instead of waiting on itself.
    void inPlaceWorkSubmittedFromWorkRunsAfterIt() {
        Start("5198", BridgeSession::Where::kInPlace);
        QStringList ran;
        QVERIFY(session_->Submit(this, [&](OperationBus) {
            ran << "outer begins";
            session_->Run_On_Gui([&] {
                QVERIFY(session_->Submit(this, [&](OperationBus) {
                    ran << "inner";
                    return OperationResult{};
                }));
                session_->Wait_Idle();
            });
            ran << "outer ends";
            return OperationResult{};
        }));
        QCOMPARE(ran, (QStringList{"outer begins", "outer ends", "inner"}));
        QVERIFY(!session_->busy());
    }

    // Close at exit: the running work ends, a call it makes on the GUI
    // thread meanwhile is served (no dead-lock), work still waiting never
    // runs and work submitted after is dropped, so nothing is left to call
    // into windows that are about to go.
    void closeEndsTheRunningWorkAndRunsNothingAfter() {
        Start("5198");
        Gate gate;
        bool asked_on_gui = false;
        std::atomic<int> later_runs{0};
        const auto later = [&](OperationBus) {
            ++later_runs;
            return OperationResult{};
        };
        QVERIFY(session_->Submit(this, gate.Work([&](OperationBus&) {
            session_->Run_On_Gui([&] { asked_on_gui = true; });
        })));
        QVERIFY(session_->Submit(this, later));
        while (!gate.started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QTimer::singleShot(20, [&] { gate.open = true; });
        session_->Close();
        QVERIFY(asked_on_gui);
        QVERIFY(session_->Submit(this, later));
        session_->Submit_After(this, later);
        session_->Close();  // a second close is harmless
        QCoreApplication::processEvents();
        QCOMPARE(later_runs.load(), 0);
    }

    // A value kept while work runs: shown at once, still shown after that
    // work brings back its own snapshot (which began without it), and seen
    // by the next work.
    void aValueKeptDuringWorkOutlivesItsResult() {
        Start("5198");
        Gate gate;
        QVERIFY(session_->Submit(this, gate.Work([](OperationBus& bus) {
            bus.snapshot.dest_x = 11;  // what the running work reads back
        })));
        QTRY_VERIFY(gate.started);
        session_->Keep([](ControllerSnapshot& s) { s.alpha_level = 7; });
        QCOMPARE(context().snapshot.alpha_level, 7);
        gate.open = true;
        Settle(*session_);
        QCOMPARE(context().snapshot.dest_x, 11);
        QCOMPARE(context().snapshot.alpha_level, 7);

        std::atomic<int> seen{-1};
        QVERIFY(session_->Submit(this, [&seen](OperationBus bus) {
            seen = bus.snapshot.alpha_level;
            return OperationResult{};
        }));
        Settle(*session_);
        QCOMPARE(seen.load(), 7);
    }

    // A large MPU write goes out in pieces with a bar that follows them;
    // Escape stops it between two pieces, the bar then says where, and the
    // next write runs whole and takes the mark away.
    void anMpuWriteStopsBetweenPiecesWhenCancelled() {
        Start("5198,host=frame");
        QTemporaryDir dir;
        trace_ = std::make_unique<Trace>();
        QVERIFY(trace_->open(dir.filePath("trace.log").toStdString()));
        link_->set_trace(trace_.get());
        const auto pieces_sent = [&dir] {
            QFile file(dir.filePath("trace.log"));
            if (!file.open(QIODevice::ReadOnly)) return -1;
            return int(file.readAll().count("bulk-out ep=0x03 len=65536 result=65536"));
        };
        TMPUWriteForm1 form(context());
        form.show();
        const QString path = dir.filePath("big.bmp");
        test::Write_File(path.toStdString(), test::Bmp_Bytes(1024, 768, 24, test::Pattern_Rgb));
        prompts().Queue_File(Prompts::FileChoice{path, 1});
        form.findChild<QPushButton*>("Button1")->click();
        auto* bar = form.findChild<QProgressBar*>("WriteProgress");
        auto* cancel = form.findChild<QPushButton*>("CancelButton");
        QVERIFY(bar && cancel);

        // The board's colour depth in the snapshot, as after the start-up
        // refresh: every write below is the same size.
        QVERIFY(session_->Submit(this, [](OperationBus bus) { return status::Refresh(bus); }));
        Settle(*session_);
        auto* write = form.findChild<QPushButton*>("Button2");
        write->click();
        Settle(*session_);
        const int whole = pieces_sent();
        QCOMPARE(whole, 24);  // 1024 x 768 at 16 bits in pieces of 64 KiB
        QVERIFY(!bar->isVisible());

        // Escape as soon as the bar shows the first piece.
        bool escaped = false;
        connect(bar, &QProgressBar::valueChanged, &form, [&](int value) {
            if (value == 0 || escaped) return;
            escaped = true;
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        write->click();
        QVERIFY(bar->isVisible());
        QVERIFY(cancel->isVisible());
        Settle(*session_);
        QVERIFY(escaped);
        const int stopped_after = pieces_sent() - whole;
        QVERIFY2(stopped_after > 0 && stopped_after < whole,
                 qPrintable(QString::number(stopped_after)));
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->format(), QString("Cancelled at %p%"));
        QCOMPARE(bar->value(), stopped_after * 100 / whole);
        QVERIFY(!cancel->isVisible());

        write->click();
        Settle(*session_);
        QCOMPARE(pieces_sent(), 2 * whole + stopped_after);
        QVERIFY(!bar->isVisible());
    }

    // A board that stops answering: Refresh returns at once, the GUI thread
    // turns as usual meanwhile, the refresh stops after the first transfer
    // that timed out (one time-out of 3 s, not one per transfer) and the
    // status window says which request went unanswered.
    void aSilentBoardCostsOneTimeOutWhileTheWindowsRunOn() {
        Start("5198,host=xhci");
        TStatusForm1 status(context());
        connect(session_.get(), &BridgeSession::Snapshot_Changed, &status,
                &TStatusForm1::Snapshot_Shown);
        status.show();
        Settle(*session_);
        QCOMPARE(status.findChild<QLabel*>("Label66")->text(), QString("5198"));

        usb_->fault_timeout = true;
        EventLoopGap gap;
        gap.Start();
        QElapsedTimer took;
        took.start();
        status.findChild<QPushButton*>("Button1")->click();
        QVERIFY(session_->busy());
        Settle(*session_);
        gap.Stop();

        QVERIFY2(gap.largest_ms() < 50, qPrintable(QString::number(gap.largest_ms())));
        QVERIFY2(took.elapsed() >= 2900 && took.elapsed() < 6000,
                 qPrintable(QString::number(took.elapsed())));
        QVERIFY(!session_->answering());
        auto* note = status.findChild<QLabel*>("IncompleteRefreshLine");
        QVERIFY(note->isVisibleTo(&status));
        QVERIFY2(note->text().endsWith("The board did not answer request 0x37 (timed out)."),
                 qPrintable(note->text()));
        // The values read before stay.
        QCOMPARE(status.findChild<QLabel*>("Label66")->text(), QString("5198"));
    }

    // Closing the main window during an erase asks whether to cancel. The
    // question stays open past the erase's time-out and is answered No: the
    // erase, polled on meanwhile, ends Complete and Auto goes on to Program
    // and Verify; the main window stays.
    void aQuestionDuringAnEraseDoesNotPauseIt() {
        Start("5198,host=xhci,erase-ms=150");
        WindowSet set = Create_Windows(context(), {});
        set.main->show();
        Settle(*session_);
        auto* flash = qobject_cast<TFlashForm1*>(Find_Window(set, "TFlashForm1"));
        QVERIFY(flash);
        constexpr int kEraseTimeoutMs = 300;
        flash->engine().set_erase_timeouts(
            {kEraseTimeoutMs, kEraseTimeoutMs, kEraseTimeoutMs, kEraseTimeoutMs, kEraseTimeoutMs});
        flash->findChild<QRadioButton*>("RadioButton1")->click();
        prompts().Queue_File(Prompts::FileChoice{ZQ_TEST_DATA "/tools/image1000.bin", 1});
        flash->findChild<QPushButton*>("Button3")->click();
        flash->findChild<QCheckBox*>("CheckBox1")->setChecked(true);

        bool asked = false;
        connect(flash, &TFlashForm1::Step_Running, this,
                [&asked, main = set.main](const flash::RunningStep& step) {
                    if (step.step != flash::Step::Erase || asked) return;
                    asked = true;
                    QTimer::singleShot(0, main, &QWidget::close);
                });
        prompts().while_asked = [] { QTest::qWait(2 * kEraseTimeoutMs); };
        prompts().Queue_Answer(Prompts::Answer::No);
        flash->findChild<QPushButton*>("Button7")->click();
        Settle(*session_);

        QVERIFY(asked);
        QCOMPARE(prompts().last_text(), QString("A flash step is running. Cancel it and close?"));
        QCOMPARE(flash->findChild<QLabel*>("Label7")->text(), QString("Complete"));
        QCOMPARE(flash->findChild<QLabel*>("Label4")->text(), QString("Complete"));
        QCOMPARE(flash->findChild<QLabel*>("Label5")->text(), QString("Complete"));
        QVERIFY(set.main->isVisible());
        for (auto it = set.all.rbegin(); it != set.all.rend(); ++it) delete *it;
    }
};

}  // namespace zq

QTEST_MAIN(zq::BridgeSessionTest)
#include "bridge_session_uitest.moc"
