// The flash window against a simulated board: the size check on real
// files, the controls locked while a step runs, and the status colours.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "link/trace.h"
#include "state/snapshot.h"
#include "tests/tools/flash_window_test.h"

using namespace zq;

// Each test opens a new window over a board that stays connected between tests. What a test leaves
// in the flash is still there for the next one, so a test that depends on the contents sets them
// itself.
class FlashFormTest : public test::FlashWindowTest {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    Trace trace_;  // outlives every link that writes to it

    QPushButton* button(int n) { return get<QPushButton>(QString("Button%1").arg(n)); }
    // The size is part of the name, so images of different sizes do not overwrite each other in
    // the shared directory.
    QString File_Of(qint64 size) {
        const QString path = dir_.filePath(QString("image%1.bin").arg(size));
        std::ofstream out(path.toStdString(), std::ios::binary);
        // 0x5A has bit 0 clear, so the simulated bad bit, which sets bit 0, shows up as 0x5b in
        // the last test.
        std::vector<char> bytes(size_t(size), 0x5A);
        out.write(bytes.data(), std::streamsize(size));
        return path;
    }
    void Load(const QString& path) {
        // The choice is queued before the click because the window asks for the file while the
        // click is still being handled.
        prompts().Queue_File(Prompts::FileChoice{path, 1});
        button(3)->click();
    }

private slots:
    void initTestCase() {
        sim::Options options;
        options.erase_ms = 5;
        QVERIFY(Connect(options));
    }

    void init() { QVERIFY(Open()); }
    void cleanup() { form_.reset(); }

    void startsWithTheColumnOutOfView() {
        QCOMPARE(form_->windowTitle(), QString("SPI Flash Tool"));
        QCOMPARE(form_->size(), QSize(340, 332));
        // The window is 340 wide, so a button at 432 lies beyond its right edge until the window
        // is widened to 570 below.
        QCOMPARE(button(4)->x(), 432);
        // A file can be loaded only after a flash size has been chosen, which is why the other
        // tests click a radio button first.
        QVERIFY(!button(3)->isEnabled());
        for (int i = 1; i <= 5; ++i)
            QVERIFY(!get<QRadioButton>(QString("RadioButton%1").arg(i))->isChecked());
        QCOMPARE(get<QLabel>("Label10")->text(), QString("_"));
        form_->resize(570, 332);
        form_->grab().save(QDir::temp().filePath("zq_flash_form.png"));
    }

    void imageUpToTheFlashSizePasses() {
        get<QRadioButton>("RadioButton1")->click();
        QCOMPARE(get<QLabel>("Label10")->text(), QString("4194304"));
        // Messages from earlier tests are still counted, so the test compares with the count at
        // this point and not with zero.
        const int before = prompts().message_count();
        Load(File_Of(4194304));
        QCOMPARE(get<QLabel>("Label11")->text(), QString("4194304"));
        QCOMPARE(prompts().message_count(), before);
        QVERIFY(button(7)->isEnabled());
        QCOMPARE(form_->engine().flash_step_ok, uint8_t(1));

        Load(File_Of(4194305));
        QCOMPARE(prompts().message_count(), before + 1);
        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QCOMPARE(prompts().last_text(), QString("Data exceeds ROM size!!"));
        QVERIFY(!button(7)->isEnabled());
        // A larger flash takes it.
        get<QRadioButton>("RadioButton2")->click();
        QVERIFY(button(7)->isEnabled());
    }

    // Events run inside the program loop: everything that could start
    // another operation is locked there and restored afterwards.
    void controlsAreLockedWhileAStepRuns() {
        get<QRadioButton>("RadioButton1")->click();
        Load(File_Of(1000));
        QStringList enabled_inside;
        bool ran_inside = false;
        // The click below returns only when the step is over. A timer of 0 set before it fires
        // when the step lets events run, so this code sees the window in the middle of the step.
        // ran_inside proves that it did.
        QTimer::singleShot(0, this, [&] {
            ran_inside = true;
            for (const char* name : {"Button3", "Button4", "Button5", "Button6", "Button7",
                                     "RadioButton1", "CheckBox1", "ComboBox1", "Edit1"}) {
                // Names are collected and compared later, because a failed QVERIFY in here would
                // leave only the lambda and let the test run on.
                if (form_->findChild<QWidget*>(name)->isEnabled()) enabled_inside << name;
            }
        });
        button(5)->click();
        QVERIFY(ran_inside);
        QCOMPARE(enabled_inside, QStringList());
        QCOMPARE(get<QLabel>("Label4")->text(), QString("Complete"));
        const QColor done = get<QLabel>("Label4")->palette().color(QPalette::WindowText);
        // Compares channels and not an exact colour, so the shade may change as long as it is
        // clearly green.
        QVERIFY(done.green() > 2 * done.red());
        QVERIFY(get<QLabel>("ProgramDetail")->text().contains(" s"));
        // The gauge counts bytes, so a finished step shows the image size of 1000.
        QCOMPARE(get<QProgressBar>("CGauge1")->value(), 1000);
        QVERIFY(button(3)->isEnabled() && button(4)->isEnabled() && button(7)->isEnabled());
    }

    // Cancel is offered only while a step runs; pressing it (or Escape) there
    // stops the step at its next piece, "Cancelled" in red with where it
    // stopped, and Auto is offered again.
    void cancelStopsTheRunningStep_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel clicked") << false;
        QTest::newRow("Escape pressed") << true;
    }
    void cancelStopsTheRunningStep() {
        QFETCH(bool, escape);
        auto* cancel = get<QPushButton>("CancelButton");
        QCOMPARE(cancel->text(), QString("Cancel"));
        QVERIFY(!cancel->isEnabled());
        get<QRadioButton>("RadioButton1")->click();
        Load(File_Of(1000));
        bool enabled_inside = false;
        QString detail_inside;
        // Runs during the step started by the click on Button5. The button state and the text are
        // taken before cancelling, since both change when the step stops.
        QTimer::singleShot(0, this, [&] {
            enabled_inside = cancel->isEnabled();
            detail_inside = get<QLabel>("ProgramDetail")->text();
            if (escape)
                QTest::keyClick(form_.get(), Qt::Key_Escape);
            else
                cancel->click();
        });
        button(5)->click();
        QVERIFY(enabled_inside);
        // At most the first 256 of the 1000 bytes are done here, which still shows as 0 KiB.
        QVERIFY2(detail_inside.startsWith("0 of 1 KiB"), qPrintable(detail_inside));
        QCOMPARE(get<QLabel>("Label4")->text(), QString("Cancelled"));
        const QColor cancelled = get<QLabel>("Label4")->palette().color(QPalette::WindowText);
        QVERIFY(cancelled.red() > 2 * cancelled.green());
        // One piece was written before the cancel took hold, hence 0x100, which is 256.
        QCOMPARE(get<QLabel>("ProgramDetail")->text(),
                 QString("Programming was cancelled at 0x00000100."));
        QCOMPARE(form_->engine().flash_step_ok, uint8_t(0));
        QVERIFY(!cancel->isEnabled());
        QVERIFY(button(7)->isEnabled());
    }

    // Closing the window during a step asks first: No lets the step run on
    // to its end with the window open; Yes stops it and then closes, and a
    // second close meanwhile does not ask again.
    void closingDuringAStepAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void closingDuringAStepAsks() {
        QFETCH(bool, yes);
        get<QRadioButton>("RadioButton1")->click();
        Load(File_Of(1000));
        const int before = prompts().message_count();
        QTimer::singleShot(0, this, [&] {
            // The answer has to be waiting before close is called, because the question comes up
            // inside that call.
            prompts().Queue_Answer(yes ? Prompts::Answer::Yes : Prompts::Answer::No);
            form_->close();
            // With only one answer queued, the second close must pass without a question. The
            // message count after the step shows that one was asked.
            if (yes) form_->close();
        });
        button(5)->click();
        QCOMPARE(prompts().message_count(), before + 1);
        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QCOMPARE(prompts().last_text(), QString("A flash step is running. Cancel it and close?"));
        QCOMPARE(get<QLabel>("Label4")->text(), QString(yes ? "Cancelled" : "Complete"));
        // The session must no longer name a running step, whether the step finished or was
        // cancelled.
        QVERIFY(board_.context.Session().step().isEmpty());
        // Lets a close that is still pending take effect before visibility is checked.
        QCoreApplication::processEvents();
        QCOMPARE(form_->isVisible(), !yes);
    }

    void failedVerifyIsRedAndSaysWhere() {
        get<QRadioButton>("RadioButton1")->click();
        Load(File_Of(1000));
        // Nothing is programmed, so the verify reads 0xff where the file has 0x5a and fails on the
        // very first byte. The gauge stays at 0, as no piece matched.
        board_.board().flash(1).erase();
        button(6)->click();
        QCOMPARE(get<QLabel>("Label5")->text(), QString("Fail!!"));
        const QColor failed = get<QLabel>("Label5")->palette().color(QPalette::WindowText);
        QVERIFY(failed.red() > 2 * failed.green());
        QCOMPARE(get<QLabel>("VerifyDetail")->text(),
                 QString("at 0x00000000: expected 0x5a, read 0xff"));
        QCOMPARE(get<QProgressBar>("CGauge2")->value(), 0);
        form_->grab().save(QDir::temp().filePath("zq_flash_form_failed.png"));
    }

    // On a board that takes a current PC's time (host=xhci, waiting), Verify
    // reads a 1 MiB image in 16 KiB transfers after the leading byte, 64 of
    // 13.6 ms each, near the bus's 0.86 s; a bad bit still gives "Fail!!"
    // and its exact address. Last: it leaves the plain board behind it.
    void verifyReadsAtTheBusSpeedOnACurrentHost() {
        const QString trace_path = dir_.filePath("xhci_trace.log");
        // The trace has to be open before the board is connected with it, so that it is ready when
        // the link starts writing.
        QVERIFY(trace_.open(trace_path.toStdString()));
        sim::Options options;
        options.host = sim::Host::Xhci;
        // The old window goes before the connection it works on is replaced.
        form_.reset();
        QVERIFY(board_.Connect(options, &trace_));
        board_.context.refresh = [] {};
        QVERIFY(Open());
        get<QRadioButton>("RadioButton1")->click();
        Load(File_Of(1 << 20));
        const std::vector<uint8_t> image(1 << 20, 0x5A);
        sim::SerialFlash& flash = board_.board().flash(board_.board().chip_select);
        flash.erase();
        // The image is put into the chip directly, which saves programming 1 MiB over the link and
        // leaves the reads of Verify as the ones to be counted.
        flash.program(0, image.data(), int(image.size()));

        QElapsedTimer clock;
        clock.start();
        button(6)->click();
        QCOMPARE(get<QLabel>("Label5")->text(), QString("Complete"));
        // Only a lower limit is checked: 64 reads of 13.6 ms come to about 870 ms, so a shorter
        // time would mean the simulated host did not delay them. An upper limit would fail on a
        // busy machine.
        QVERIFY2(clock.elapsed() >= 860, qPrintable(QString::number(clock.elapsed())));
        // Closed first, so that all the lines are in the file when it is read back.
        trace_.close();
        QFile file(trace_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<int> reads;
        // The prefix is 20 characters long, so the length starts at position 20 and runs to the
        // next space.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("bulk-in ep=0x81 len="))
                reads << line.mid(20, line.indexOf(' ', 20) - 20).toInt();
        QList<int> expected{1};
        // 64 reads of 16384 bytes make exactly 1 MiB, so no short read follows them.
        for (int i = 0; i < 64; ++i) expected << 16384;
        QCOMPARE(reads, expected);

        // 0x0ABCDE lies well inside the 1 MiB image and away from the start of a 16 KiB read, so
        // the reported address must be worked out to the byte.
        flash.bad_bit_address = 0x0ABCDE;
        button(6)->click();
        QCOMPARE(get<QLabel>("Label5")->text(), QString("Fail!!"));
        QCOMPARE(get<QLabel>("VerifyDetail")->text(),
                 QString("at 0x000abcde: expected 0x5a, read 0x5b"));

        form_.reset();
        sim::Options plain;
        plain.erase_ms = 5;
        QVERIFY(Connect(plain));
    }
};

QTEST_MAIN(FlashFormTest)
#include "flash_form_uitest.moc"
