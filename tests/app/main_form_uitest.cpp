// The main window's connect rules: the connection pictures beside the
// executable, the hidden USB buttons that carry the link state, the model
// rule of the RAM view button, and the switched windows.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "ui/context.h"
#include "app/main_form.h"
#include "ui/prompts.h"
#include "ui/window_fit.h"
#include "app/window_set.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"
#include "tools/flash_form.h"

using namespace zq;

class MainFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<sim::SimulatedUsb> usb_;
    std::unique_ptr<BridgeLink> link_;
    std::unique_ptr<Context> context_;  // what the windows of a case are handed
    Context& context() { return *context_; }
    // The connection pictures in a folder of this test's own, so tests
    // running beside it keep theirs.
    QTemporaryDir pictures_;
    QString dir_ = pictures_.path();

    void Icons(bool present) {
        for (const char* name : {"usb_on.ico", "usb_off.ico"}) {
            const QString target = dir_ + "/" + name;
            QFile::remove(target);
            if (present) QVERIFY(QFile::copy(QString(ZQ_SOURCE_DIR "/app/icons/") + name, target));
        }
    }
    QToolButton* Button(QWidget* main, const char* name) {
        return main->findChild<QToolButton*>(name);
    }

private slots:
    void init() {
        prompts().Set_Scripted(true);
        usb_ = sim::SimulatedUsb::With_Board({});
        link_ = std::make_unique<BridgeLink>(*usb_);
        context_ = std::make_unique<Context>();
        context().link = link_.get();
        context().connection_pictures = dir_;
    }
    void cleanup() { Icons(false); }

    void missingPictureStopsTheConnectWithTheToolkitMessage() {
        Icons(false);
        TMainForm1 main(context());
        QCOMPARE(prompts().last_caption(), QString("ZQ5198/99 AP"));
        QCOMPARE(prompts().last_text(),
                 "Cannot open file \"" + dir_ + "/usb_on.ico\". No such file or directory");
        // Stopped before the claim: the link keeps its earlier state.
        QCOMPARE(int(link_->bridge_connected), 0);
        QVERIFY(Button(&main, "USBONButton1")->isEnabled());
        QVERIFY(!Button(&main, "USBOFFButton1")->isEnabled());
    }

    void connectSetsTheHiddenButtonsAndMovesToTheCorner() {
        Icons(true);
        TMainForm1 main(context());
        QCOMPARE(int(link_->bridge_connected), 1);
        QVERIFY(!Button(&main, "USBONButton1")->isEnabled());
        QVERIFY(Button(&main, "USBONButton1")->isChecked());
        QVERIFY(Button(&main, "USBOFFButton1")->isEnabled());
        QCOMPARE(main.pos(), QPoint(0, 0));
        main.move(200, 100);
        usb_->unplug();
        main.Device_Change();
        QCOMPARE(int(link_->bridge_connected), 0);
        QCOMPARE(main.pos(), QPoint(0, 0));
        QVERIFY(Button(&main, "USBONButton1")->isEnabled());
        QVERIFY(Button(&main, "USBOFFButton1")->isChecked());
        QVERIFY(!Button(&main, "DrawButton1")->isEnabled());
        QVERIFY(Button(&main, "InfolButton1")->isEnabled());
    }

    void ramViewButtonFollowsTheModelText_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("5199") << "5199" << false << true;
        QTest::newRow("5198") << "5198" << false << true;
        QTest::newRow("5194") << "5194" << true << false;
        QTest::newRow("5192") << "5192" << true << false;
        QTest::newRow("before the first refresh, enabled") << "_" << true << true;
        QTest::newRow("before the first refresh, disabled") << "_" << false << false;
    }
    void ramViewButtonFollowsTheModelText() {
        QFETCH(QString, model);
        QFETCH(bool, before);
        QFETCH(bool, after);
        Icons(true);
        TMainForm1 main(context());
        QToolButton* ram = Button(&main, "RAMViewButton1");
        ram->setEnabled(before);
        context().model_text = [model] { return model; };
        context().Enable_RAM_View_By_Model();
        QCOMPARE(ram->isEnabled(), after);
    }

    void openingASwitchedWindowHidesTheOthersButNotTheStatusWindow() {
        Icons(true);
        WindowSet set = Create_Windows(context(), {});
        set.main->show();
        QVERIFY(set.status->isVisible());
        QVERIFY(set.main->Open_Window("TInfoForm1"));
        QVERIFY(Find_Window(set, "TInfoForm1")->isVisible());
        QVERIFY(set.main->Open_Window("TDrawForm1"));
        QVERIFY(!Find_Window(set, "TInfoForm1")->isVisible());
        QVERIFY(Find_Window(set, "TDrawForm1")->isVisible());
        QVERIFY(set.status->isVisible());
        QVERIFY(!set.main->Open_Window("TStatusForm1"));  // not a switched window
        QVERIFY(!set.main->Open_Window("TNoSuchForm1"));
        // Every switched window sits just below the main window, the status
        // window beside it, as far as the screen holds them; a window that
        // would stick out is moved in.
        const QRect area = Available_Area(set.main);
        auto placed = [&area](QWidget* w, QPoint at) {
            return Fit_Frame(QRect(at, w->frameGeometry().size()), area).topLeft();
        };
        QWidget* draw = Find_Window(set, "TDrawForm1");
        const int below = set.main->frameGeometry().height();
        QCOMPARE(draw->pos(), placed(draw, QPoint(0, below)));
        QCOMPARE(set.status->pos(),
                 placed(set.status, QPoint(set.main->frameGeometry().width(), 0)));
        QVERIFY(area.contains(set.status->frameGeometry()));
        for (auto it = set.all.rbegin(); it != set.all.rend(); ++it) delete *it;
    }

    // While a flash step runs on the bridge session the other windows'
    // controls are closed and the RAM view's timer waits; the main tool bar
    // still opens windows, and a device change waits behind the step.
    // Afterwards each control is as it was, disabled ones included.
    void aFlashStepClosesTheOtherWindowsUntilItEnds() {
        Icons(true);
        BridgeSession session(*link_, context().snapshot);
        context().session = &session;
        WindowSet set = Create_Windows(context(), {});
        set.main->show();
        // The connect runs in two parts, each queued when the one before ends.
        while (session.busy()) session.Wait_Idle();
        QWidget* draw = Find_Window(set, "TDrawForm1");
        QWidget* ram_view = Find_Window(set, "TRAMViewForm1");
        QWidget* flash = Find_Window(set, "TFlashForm1");
        auto* refresh = set.status->findChild<QPushButton*>("Button1");
        auto* draw_run = draw->findChild<QPushButton*>("Button2");
        auto* timer = ram_view->findChild<QTimer*>("Timer1");
        auto* scroll_stop = ram_view->findChild<QPushButton*>("Button2");
        QVERIFY(refresh && draw_run && timer && scroll_stop);
        QVERIFY(refresh->isEnabled() && draw_run->isEnabled());
        QVERIFY(!scroll_stop->isEnabled());
        timer->start(60000);

        std::atomic<bool> go_on{false};
        // A failed check returns early: the step must still end.
        const std::shared_ptr<void> ends(nullptr, [&go_on](void*) { go_on = true; });
        session.Run_Step("Auto", nullptr,
                         [&go_on](BridgeLink&) {
                             while (!go_on)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         },
                         {});
        QVERIFY(!refresh->isEnabled());
        QVERIFY(!draw_run->isEnabled());
        QVERIFY(!timer->isActive());
        // Only what sends is closed: tabs, fields and loading a file stay.
        QWidget* mpu = Find_Window(set, "TMPUWriteForm1");
        QVERIFY(!mpu->findChild<QWidget*>("Button2")->isEnabled());
        QVERIFY(mpu->findChild<QWidget*>("Button1")->isEnabled());
        QVERIFY(!set.status->findChild<QWidget*>("Button2")->isEnabled());
        QVERIFY(set.status->findChild<QTabWidget*>()->isEnabled());
        QVERIFY(draw->findChild<QWidget*>("Edit1")->isEnabled());
        QVERIFY(!ram_view->findChild<QWidget*>("TrackBar1")->isEnabled());
        // Another window's operation is refused, naming the step.
        QVERIFY(
            !context().Submit_Operation(nullptr, [](OperationBus) { return OperationResult{}; }));
        QCOMPARE(prompts().last_text(), QString("The bridge is busy: the flash step Auto runs."));
        // The flash window keeps its own rules; the tool bar stays open.
        QVERIFY(flash->findChild<QWidget*>("Edit1")->isEnabled());
        QVERIFY(Button(set.main, "DrawButton1")->isEnabled());
        QVERIFY(set.main->Open_Window("TDrawForm1"));
        usb_->unplug();
        set.main->Device_Change();
        QTest::qWait(20);
        QVERIFY(Button(set.main, "DrawButton1")->isEnabled());  // waits for the step

        go_on = true;
        QTRY_VERIFY(refresh->isEnabled() || !Button(set.main, "DrawButton1")->isEnabled());
        while (session.busy()) session.Wait_Idle();
        QVERIFY(!scroll_stop->isEnabled());
        QVERIFY(timer->isActive());
        QCOMPARE(int(link_->bridge_connected), 0);  // the device change ran after
        QVERIFY(!Button(set.main, "DrawButton1")->isEnabled());
        timer->stop();
        for (auto it = set.all.rbegin(); it != set.all.rend(); ++it) delete *it;
        context().session = nullptr;
    }

    // A flash step shows on the flash button with the flash window out of
    // sight: a bar over its picture and a hint that names the step and how
    // far it is; both as they were once the step ends, is cancelled or fails.
    void aFlashStepShowsOnTheFlashButton_data() {
        QTest::addColumn<QString>("step");    // the flash window's button
        QTest::addColumn<QString>("inside");  // what happens in the middle: "", "cancel", "unplug"
        QTest::addColumn<QString>("hint");    // the button's hint then
        QTest::newRow("Program, to its end") << "Button5"
                                             << ""
                                             << "Program SPI Flash \u2014 Program running, 0 %";
        QTest::newRow("Erase, cancelled") << "Button4"
                                          << "cancel"
                                          << "Program SPI Flash \u2014 Erase running, 0 s";
        QTest::newRow("Auto, failing when the board leaves")
            << "Button7"
            << "unplug"
            << "Program SPI Flash \u2014 Auto: Erase running, 0 s";
    }
    void aFlashStepShowsOnTheFlashButton() {
        QFETCH(QString, step);
        QFETCH(QString, inside);
        QFETCH(QString, hint);
        Icons(true);
        WindowSet set = Create_Windows(context(), {});
        set.main->show();
        QToolButton* button = Button(set.main, "FlashButton1");
        const QImage plain = button->icon().pixmap(64, 64).toImage();
        TFlashForm1* flash = set.main->windows().flash;
        set.main->Open_FlashForm();
        flash->findChild<QRadioButton*>("RadioButton1")->click();
        QFile image(dir_ + "/image.bin");
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write(QByteArray(64 * 1024, 0x5A));
        image.close();
        prompts().Queue_File(Prompts::FileChoice{image.fileName(), 1});
        flash->findChild<QPushButton*>("Button3")->click();
        // An erase runs until the step is cancelled or the board leaves.
        usb_->board()->erase_hang = inside != "";
        flash->hide();

        QString hint_inside;
        bool picture_changed = false;
        QTimer::singleShot(0, this, [&] {
            hint_inside = button->toolTip();
            picture_changed = button->icon().pixmap(64, 64).toImage() != plain;
            if (inside == "cancel") flash->CancelClick();
            if (inside == "unplug") usb_->unplug();
        });
        flash->findChild<QPushButton*>(step)->click();
        QCOMPARE(hint_inside, hint);
        QVERIFY(picture_changed);
        QCOMPARE(button->toolTip(), QString("Program SPI Flash"));
        QCOMPARE(button->icon().pixmap(64, 64).toImage(), plain);
        // The button still brings the flash window up.
        button->click();
        QVERIFY(flash->isVisible());
        for (auto it = set.all.rbegin(); it != set.all.rend(); ++it) delete *it;
    }
};

QTEST_MAIN(MainFormTest)
#include "main_form_uitest.moc"
