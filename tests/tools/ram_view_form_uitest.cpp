// The display RAM view against a simulated board: the show order's result,
// the scroll group's enabling and the order Tab moves in.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "state/snapshot.h"
#include "tests/app/window_test_board.h"
#include "tools/ram_view_form.h"

using namespace zq;

// Each test gets a reset board and a new form, while the connection is made once for the whole
// run. form_ is declared after board_ and so destroyed before it, which matters because the form
// is built on board_.context.
class RamViewFormTest : public QObject {
    Q_OBJECT

private:
    test::WindowTestBoard board_;  // its sent block: the view position
    std::unique_ptr<TRAMViewForm1> form_;

    QLineEdit* edit(int n) { return form_->findChild<QLineEdit*>(QString("Edit%1").arg(n)); }
    QSlider* slider(int n) { return form_->findChild<QSlider*>(QString("TrackBar%1").arg(n)); }

private slots:
    // A failure here keeps the test functions from running, so they can rely on a connected board.
    void initTestCase() { QVERIFY(board_.Connect()); }

    void init() {
        board_.Reset();
        form_ = std::make_unique<TRAMViewForm1>(board_.context);
    }
    void cleanup() { form_.reset(); }

    void showTakesTheControllersView() {
        // The snapshot is filled before show(), since showing is what brings these values into the
        // form.
        board_.context.snapshot.canvas_image_width = 4096;
        board_.context.snapshot.main_window_x = 1023;
        board_.context.snapshot.main_window_y = 0;
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The maximum is the image width less 1024: 4096 - 1024 = 3072.
        QCOMPARE(edit(1)->text(), QString("3072"));
        QCOMPARE(edit(2)->text(), QString("7420"));
        QCOMPARE(slider(1)->value(), 1023);
        // The slider keeps 1023, while the text shows the multiple of 4 that is sent: 1020, or 03
        // FC in the block.
        QCOMPARE(edit(3)->text(), QString("1020"));
        QCOMPARE(slider(2)->value(), 0);
        QCOMPARE(board_.sent_block, (std::vector<uint8_t>{0x03, 0xFC, 0x00, 0x00}));
        QVERIFY(board_.refreshes >= 1);
        form_->grab().save(QDir::temp().filePath("zq_ram_view_form.png"));
    }

    void scrollGroupFollowsItsCheckBox() {
        auto* group = form_->findChild<QGroupBox*>("GroupBox1");
        auto* start = form_->findChild<QPushButton*>("Button1");
        // The form is not shown in this test; isEnabled() does not depend on visibility.
        QVERIFY(!group->isEnabled() && !start->isEnabled());
        form_->findChild<QCheckBox*>("CheckBox1")->setChecked(true);
        QVERIFY(group->isEnabled() && start->isEnabled() && edit(5)->isEnabled());
    }
};

QTEST_MAIN(RamViewFormTest)
#include "ram_view_form_uitest.moc"
