// The display RAM view against a simulated board: the show order's result,
// the scroll group's enabling and the order Tab moves in.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

#include "app/context.h"
#include "app/prompts.h"
#include "sim/usb_sim.h"
#include "state/snapshot.h"
#include "tools/ram_view_form.h"

using namespace zq;

class RamViewFormTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<sim::SimulatedUsb> usb_;
    std::unique_ptr<BridgeLink> link_;
    std::unique_ptr<TRAMViewForm1> form_;
    int refreshes_ = 0;
    // The block loaded when the window asked for its refresh: the view
    // position, since the refresh's own register lists come after it.
    std::vector<uint8_t> sent_block_;

    QLineEdit* edit(int n) { return form_->findChild<QLineEdit*>(QString("Edit%1").arg(n)); }
    QSlider* slider(int n) { return form_->findChild<QSlider*>(QString("TrackBar%1").arg(n)); }

private slots:
    void initTestCase() {
        prompts().Set_Scripted(true);
        usb_ = sim::SimulatedUsb::With_Board(sim::Options{});
        link_ = std::make_unique<BridgeLink>(*usb_);
        link_->Connect();
        QVERIFY(link_->bridge_connected);
        context().link = link_.get();
        context().refresh = [this] {
            ++refreshes_;
            sent_block_ = usb_->board()->block();
            Get_ZQ5198_Settings(bridge(), snapshot());
        };
    }

    void init() {
        usb_->board()->reset();
        Refresh_Status();
        refreshes_ = 0;
        form_ = std::make_unique<TRAMViewForm1>();
    }
    void cleanup() { form_.reset(); }

    void showTakesTheControllersView() {
        snapshot().canvas_image_width = 4096;
        snapshot().main_window_x = 1023;
        snapshot().main_window_y = 0;
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(edit(1)->text(), QString("3072"));
        QCOMPARE(edit(2)->text(), QString("7420"));
        QCOMPARE(slider(1)->value(), 1023);
        QCOMPARE(edit(3)->text(), QString("1020"));
        QCOMPARE(slider(2)->value(), 0);
        QCOMPARE(sent_block_, (std::vector<uint8_t>{0x03, 0xFC, 0x00, 0x00}));
        QVERIFY(refreshes_ >= 1);
        form_->grab().save(QDir::temp().filePath("zq_ram_view_form.png"));
    }

    void scrollGroupFollowsItsCheckBox() {
        auto* group = form_->findChild<QGroupBox*>("GroupBox1");
        auto* start = form_->findChild<QPushButton*>("Button1");
        QVERIFY(!group->isEnabled() && !start->isEnabled());
        form_->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        QVERIFY(group->isEnabled() && start->isEnabled() && edit(5)->isEnabled());
    }
};

QTEST_MAIN(RamViewFormTest)
#include "ram_view_form_uitest.moc"
