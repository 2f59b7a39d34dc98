// The bridge session on a bench that does not answer at once: the windows
// keep running while the session's thread waits on USB, a silent board
// costs one time-out, and a question asked during a flash step does not
// pause it.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "app/main_form.h"
#include "app/window_set.h"
#include "link/bridge_link.h"
#include "sim/options.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"
#include "tools/flash_form.h"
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
}  // namespace

class BridgeSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<sim::SimulatedUsb> usb_;
    std::unique_ptr<BridgeLink> link_;
    std::unique_ptr<BridgeSession> session_;

    void Start(const char* options) {
        prompts().Set_Scripted(true);
        const Result<sim::Options> parsed = sim::Parse_Options(options);
        QVERIFY(parsed);
        usb_ = sim::SimulatedUsb::With_Board(*parsed);
        link_ = std::make_unique<BridgeLink>(*usb_);
        link_->Connect();
        QCOMPARE(int(link_->bridge_connected), 1);
        context() = Context{};
        context().link = link_.get();
        context().connection_pictures = ZQ_SOURCE_DIR "/app/icons";
        session_ = std::make_unique<BridgeSession>(*link_, context().snapshot);
        context().session = session_.get();
    }

private slots:
    void cleanup() {
        prompts().while_asked = nullptr;
        context() = Context{};
        session_.reset();
        link_.reset();
        usb_.reset();
    }

    // A board that stops answering: Refresh returns at once, the GUI thread
    // turns as usual meanwhile, the refresh stops after the first transfer
    // that timed out (one time-out of 3 s, not one per transfer) and the
    // status window says which request went unanswered.
    void aSilentBoardCostsOneTimeOutWhileTheWindowsRunOn() {
        Start("5198,host=xhci");
        TStatusForm1 status;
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
        WindowSet set = Create_Windows({});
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
