// The picture-in-picture window against a simulated board: what selecting,
// switching, setting and dragging put on the wire, and what the window shows.
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "graphics/pip_form.h"
#include "link/requests.h"
#include "state/snapshot.h"
#include "tests/app/window_test_board.h"

using namespace zq;

using test::Hex;

// Drives the real window through its child widgets and judges it by three outcomes: the blocks in
// sent_, the shared snapshot in board_.context, and the texts and states on screen.
class PipFormTest : public QObject {
    Q_OBJECT

private:
    // Declared before form_, so it is destroyed after it; the window is built on this board's
    // context.
    test::WindowTestBoard board_;
    std::unique_ptr<TPIPForm1> form_;
    // Every PIP block the window sent, in order.
    std::vector<std::vector<uint8_t>> sent_;

    sim::SimulatedBoard& board() { return board_.board(); }
    // Widgets are looked up by object name, so renaming one in the form breaks these helpers.
    // Edit1 to Edit6 are window width and height, image X and Y, display X and Y.
    QLineEdit* edit(int n) { return form_->findChild<QLineEdit*>(QString("Edit%1").arg(n)); }
    // Buttons 3 and 6 select PIP1 and PIP2. Buttons 1 and 2 switch PIP1 on and off, 4 and 5 do the
    // same for PIP2, and 7 and 8 are the Set buttons of PIP1 and PIP2.
    QPushButton* button(int n) {
        return form_->findChild<QPushButton*>(QString("SpeedButton%1").arg(n));
    }
    QString label(int n) { return form_->findChild<QLabel*>(QString("Label%1").arg(n))->text(); }
    QWidget* panel() { return form_->findChild<QWidget*>("Panel1"); }
    QGroupBox* group() { return form_->findChild<QGroupBox*>("GroupBox1"); }
    QComboBox* layers() { return form_->findChild<QComboBox*>("ComboBox1"); }
    QString memo() { return form_->findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }

    // A fresh board of the model, a refreshed snapshot and a new window.
    void Start(sim::Model model) {
        // The previous window goes before the board it was built on is connected anew, since a
        // test may call Start again after init has done so.
        form_.reset();
        sim::Options options;
        options.model = model;
        QVERIFY(board_.Connect(options));
        // Every PIP block sent so far, gathered when the window redraws the
        // status window after its operation.
        board_.context.redraw_status = [this] {
            // The list is rebuilt from the whole log rather than extended, so a second redraw
            // doesn't count a block twice. The sizes the tests compare are therefore totals since
            // the log was cleared.
            sent_.clear();
            for (const auto& e : board_.wire().executed)
                if (e.code == req::kPip) sent_.push_back(e.block);
        };
        board_.context.snapshot = ControllerSnapshot{};
        board_.context.Refresh_Status();
        // Drops the requests of the status refresh, so the log starts with what the window itself
        // sends.
        board_.wire().Clear();
        sent_.clear();
        // Built after the refresh, because the window shows the image address and width from the
        // snapshot.
        form_ = std::make_unique<TPIPForm1>(board_.context);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    // Writes the texts into Edit1 onwards; fields beyond the list keep their contents. setText
    // doesn't count as user editing in Qt, so rounding and checking are left to the button pressed
    // next.
    void Fill(std::initializer_list<const char*> texts) {
        int n = 1;
        for (const char* t : texts) edit(n++)->setText(t);
    }

    // Sends a move with no mouse button held, as dragging here runs between two clicks. Qt
    // discards such a move for a widget without mouse tracking, so the panel must have it on.
    // sendEvent delivers at once, and the caller can check results on the next line.
    void Move(int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), panel()->mapToGlobal(QPointF(x, y)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel(), &move);
    }

private slots:
    // Qt Test runs this before each test and each data row. Tests that need the layer list call
    // Start again with another model.
    void init() { Start(sim::Model::M5198); }

    void cleanup() {
        // The window is destroyed while the context still has its link.
        form_.reset();
        board_.context.link = nullptr;
    }

    void showsTheBoardsImageAndHidesTheSettings() {
        QCOMPARE(form_->windowTitle(), QString("PIP Function"));
        QCOMPARE(panel()->size(), QSize(256, 192));  // 1024 x 768 at a quarter
        QVERIFY(group()->isHidden());
        QVERIFY(!group()->isEnabled());
        // Labels 12 and 13 show the image's start address and width in decimal.
        QCOMPARE(label(12), QString("0"));
        QCOMPARE(label(13), QString("1024"));
        QVERIFY(layers()->isHidden());
        QCOMPARE(label(15), QString("_"));
    }

    void firstSelectWithPip1OffSendsNothing() {
        button(3)->click();
        QVERIFY(group()->isVisible());
        QCOMPARE(group()->title(), QString("PIP 1 settings"));
        // The remembered settings of a PIP that was never set are zeros, and selecting puts them
        // into the fields.
        for (int n = 1; n <= 6; ++n) QCOMPARE(edit(n)->text(), QString("0"));
        QVERIFY(sent_.empty());
        QCOMPARE(label(15), QString("Please set PIP1 Window's parameters,\nand turn on PIP1 window "
                                    "function."));
        // While the PIP is off only ON can be pressed; OFF and Set wait until it has been switched
        // on.
        QVERIFY(button(1)->isEnabled());
        QVERIFY(!button(2)->isEnabled());
        QVERIFY(!button(7)->isEnabled());
        QVERIFY(button(1)->isVisible() && !button(4)->isVisible() && !button(8)->isVisible());
    }

    void onSendsTheFieldsAndTogglesTheButtons_data() {
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("on");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("listing");
        // Both PIPs must give the same bytes after the first two: address 0, image 4,2, image
        // width 0x0400 = 1024, display 100,50 and window 320 by 240. The image width has no field
        // of its own and comes from the board's snapshot.
        const QString settings =
            "00000000"
            "0004"
            "0002"
            "0400"
            "0064"
            "0032"
            "0140"
            "00f0";
        QTest::newRow("PIP1") << 3 << 1 << "0101" + settings
                              << "PIP(1,1,0,4,2,1024,100,50,320,240);";
        QTest::newRow("PIP2") << 6 << 4 << "0102" + settings
                              << "PIP(1,2,0,4,2,1024,100,50,320,240);";
    }

    void onSendsTheFieldsAndTogglesTheButtons() {
        QFETCH(int, select);
        QFETCH(int, on);
        QFETCH(QString, block);
        QFETCH(QString, listing);
        button(select)->click();
        Fill({"320", "240", "4", "2", "100", "50"});
        button(on)->click();
        QCOMPARE(sent_.size(), size_t(1));
        QCOMPARE(Hex(sent_[0]), block);
        QCOMPARE(memo(), listing);
        // The snapshot counts PIPs from 0, whereas blocks, listings and titles count from 1.
        const int pip = select == 3 ? 0 : 1;
        QCOMPARE(
            pip == 0 ? board_.context.snapshot.pip1_enabled : board_.context.snapshot.pip2_enabled,
            1);
        QCOMPARE(board_.context.snapshot.selected_pip, pip);
        QVERIFY(!button(on)->isEnabled());
        // Each OFF button is numbered one above its ON button: 1 and 2, 4 and 5.
        QVERIFY(button(on + 1)->isEnabled());
        QVERIFY(button(pip == 0 ? 7 : 8)->isEnabled());
        QVERIFY(label(15).startsWith("Click mouse's left button on the blue area for moving PIP"));
    }

    void onWithAnEmptyWindowChangesNothing() {
        button(3)->click();
        Fill({"320", "", "0", "0", "0", "0"});
        button(1)->click();
        QVERIFY(sent_.empty());
        // The repaired text is written back even when the window is refused, so the user sees what
        // was judged.
        QCOMPARE(edit(2)->text(), QString("0"));  // repaired, still refused
        QVERIFY(button(1)->isEnabled());
        QVERIFY(!button(2)->isEnabled());
        QCOMPARE(board_.context.snapshot.pip1_enabled, 0);
    }

    void setRoundsATypedWidthWithoutLeavingTheField() {
        button(3)->click();
        Fill({"0", "240", "0", "0", "0", "0"});
        edit(1)->setFocus();
        edit(1)->clear();
        QTest::keyClicks(edit(1), "13");
        // click() doesn't move the focus, so Edit1 never gets a leave event and the rounding has
        // to happen in the ON handler.
        button(1)->click();
        QCOMPARE(edit(1)->text(), QString("12"));
        QCOMPARE(sent_.size(), size_t(1));
        // Two hex digits stand for one byte, so position 32 is byte 16, where the window width
        // starts; 12 is 000c.
        QCOMPARE(Hex(sent_[0]).mid(32, 4), QString("000c"));
    }

    void aFieldThatDoesNotConvertStopsSet() {
        button(3)->click();
        Fill({"320", "240", "0", "0", "0", "0"});
        button(1)->click();
        const QString on_text = label(15);
        edit(1)->setText("64");
        // The fields are converted in order and the fourth one fails. The three before it are
        // already stored by then, and the 8 in the fifth is not read.
        edit(4)->setText("1x2");
        edit(5)->setText("8");
        button(7)->click();
        QCOMPARE(sent_.size(), size_t(1));
        QCOMPARE(prompts().last_text(), QString("'1x2' is not a valid integer value"));
        QCOMPARE(form_->Settings(0).window_width, 64u);  // read before the failing field
        QCOMPARE(form_->Settings(0).display_x, 0u);      // never reached
        // The listing still describes the last block sent, with width 320, although the stored
        // width is now 64.
        QCOMPARE(memo(), QString("PIP(1,1,0,0,0,1024,0,0,320,240);"));
        // OFF performs the same Set, and the failure stops OFF there too.
        button(2)->click();
        QCOMPARE(sent_.size(), size_t(1));
        QCOMPARE(label(15), on_text);
    }

    void eachPipRemembersItsOwnSettings() {
        button(3)->click();
        Fill({"320", "240", "4", "2", "100", "50"});
        button(1)->click();
        button(6)->click();  // PIP2 is off and empty: shows zeros, sends nothing
        QCOMPARE(edit(1)->text(), QString("0"));
        QCOMPARE(edit(5)->text(), QString("0"));
        QCOMPARE(group()->title(), QString("PIP 2 settings"));
        QVERIFY(button(4)->isVisible() && !button(1)->isVisible());
        QCOMPARE(sent_.size(), size_t(1));
        button(3)->click();  // PIP1 is on: its values come back and go out again
        QCOMPARE(edit(1)->text(), QString("320"));
        QCOMPARE(edit(6)->text(), QString("50"));
        QCOMPARE(sent_.size(), size_t(2));
        // Switching to PIP2 and back must not disturb a single byte of PIP1's block.
        QCOMPARE(sent_[1], sent_[0]);
    }

    void offForPip2SendsOffAndListsIt() {
        button(6)->click();
        Fill({"64", "32", "0", "0", "0", "0"});
        button(4)->click();
        button(5)->click();
        // One block for ON and one for OFF: the Set that OFF performs first adds no block of its
        // own.
        QCOMPARE(sent_.size(), size_t(2));
        QCOMPARE(sent_[1][0], uint8_t(0));
        QCOMPARE(sent_[1][1], uint8_t(2));
        QVERIFY(memo().startsWith("PIP(0,2,"));
        QCOMPARE(board_.context.snapshot.pip2_enabled, 0);
        QVERIFY(button(4)->isEnabled());
        QCOMPARE(label(15), QString("Please set PIP2 Window's parameters,\nand turn on PIP2 window "
                                    "function."));
    }

    void layeredModelsChooseTheImageByLayer() {
        Start(sim::Model::M5194);
        QVERIFY(!layers()->isHidden());
        QVERIFY(form_->findChild<QLabel*>("Label12")->isHidden());
        QCOMPARE(panel()->size(), QSize(256, 150));  // 1024 x 600
        button(3)->click();
        layers()->setCurrentIndex(2);
        Fill({"64", "32", "0", "0", "0", "0"});
        button(1)->click();
        QCOMPARE(sent_.size(), size_t(1));
        // Position 4 is byte 2, the start of the four-byte address. The third layer of this model
        // begins at 0x580000.
        QCOMPARE(Hex(sent_[0]).mid(4, 8), QString("00580000"));
        // Selecting again finds the layer of the remembered address.
        layers()->setCurrentIndex(0);
        button(3)->click();
        QCOMPARE(layers()->currentText(), QString("Layer 3"));
    }

    void dragMovesThePipWhileDragModeIsOn() {
        Start(sim::Model::M5194);
        button(3)->click();
        Fill({"64", "32", "0", "0", "0", "0"});
        button(1)->click();
        // A click anywhere on the panel toggles drag mode, so the point itself doesn't matter.
        QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(form_->Drag_Mode());
        QCOMPARE(panel()->cursor().shape(), Qt::CrossCursor);
        Move(50, 30);
        QCOMPARE(edit(5)->text(), QString("200"));
        QCOMPARE(edit(6)->text(), QString("120"));
        QCOMPARE(sent_.size(), size_t(2));
        // Position 24 is byte 12, display X followed by display Y. The panel is a quarter of the
        // display, so 50,30 becomes 200,120, or 00c8 and 0078.
        QCOMPARE(Hex(sent_[1]).mid(24, 8), QString("00c80078"));
        QCOMPARE(board_.context.snapshot.pip_display_x, 200);
        // A second click fixes the window where it is.
        QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(5, 5));
        Move(60, 40);
        QCOMPARE(sent_.size(), size_t(2));
        QCOMPARE(panel()->cursor().shape(), Qt::ArrowCursor);
    }

    void dragModeWhileThePipIsOffMovesNothing() {
        button(3)->click();
        Fill({"64", "32", "0", "0", "0", "0"});
        QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(form_->Drag_Mode());
        // The mode is on, but the cursor stays an arrow because there is no switched-on window to
        // move.
        QCOMPARE(panel()->cursor().shape(), Qt::ArrowCursor);
        // Counts requests of all kinds, so a status query set off by the move would be noticed
        // too.
        const size_t requests = board().executed.size();
        Move(50, 30);
        QCOMPARE(board().executed.size(), requests);
        QCOMPARE(edit(5)->text(), QString("0"));
    }

    void showPutsTheControllersImageIntoBothPips() {
        button(3)->click();
        Fill({"64", "32", "0", "0", "0", "0"});
        button(1)->click();
        form_->hide();
        // The snapshot changes while the window is hidden; showing it again must pick up the new
        // values.
        board_.context.snapshot.pip_image_start_address = 0x200000;
        board_.context.snapshot.pip_image_width = 800;
        form_->show();
        QVERIFY(group()->isHidden());
        QCOMPARE(label(12), QString("2097152"));
        QCOMPARE(label(13), QString("800"));
        // PIP2 was never selected, yet it receives the image address and width as well.
        QCOMPARE(form_->Settings(1).start_address, 0x200000u);
        QCOMPARE(form_->Settings(1).image_width, 800u);
        QCOMPARE(form_->Settings(0).window_width, 64u);  // the rest stays
    }

    // The blue panel outlines each PIP that is on, one pixel wide, PIP 1 red
    // over PIP 2 yellow, and the outline follows a drag.
    void panelOutlinesEachPipThatIsOn() {
        Start(sim::Model::M5194);  // 1024 x 600 on a 256 x 150 panel: a quarter
        const QColor sky("#a6caf0");
        // grab() paints the panel on the spot, so each call sees the current state without waiting
        // for a repaint.
        const auto pixel = [this](int x, int y) {
            return panel()->grab().toImage().pixelColor(x, y);
        };
        QCOMPARE(pixel(40, 40), sky);  // nothing on: nothing outlined

        button(6)->click();
        // Divided by four, 160 by 120 at 80,40 is 40 by 30 at 20,10, and the last column is 20 +
        // 40 - 1 = 59.
        Fill({"160", "120", "0", "0", "80", "40"});  // panel 20,10 .. 59,39
        button(4)->click();
        button(3)->click();
        Fill({"64", "32", "0", "0", "80", "40"});  // panel 20,10 .. 35,17: over PIP 2
        button(1)->click();
        QCOMPARE(pixel(20, 10), QColor(Qt::red));  // PIP 1 drawn last
        QCOMPARE(pixel(35, 17), QColor(Qt::red));
        QCOMPARE(pixel(59, 39), QColor(Qt::yellow));  // PIP 2's far corner
        QCOMPARE(pixel(21, 11), sky);                 // one pixel wide: the inside stays blue
        // Just outside PIP1's corner and still within PIP2, whose inside isn't filled either.
        QCOMPARE(pixel(36, 18), sky);

        // Dragged to 100,60 (display 400,240): the outline moves along.
        QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(5, 5));
        Move(100, 60);
        QCOMPARE(pixel(100, 60), QColor(Qt::red));
        // The outline keeps its 16 by 8 size: 100 + 16 - 1 = 115 and 60 + 8 - 1 = 67.
        QCOMPARE(pixel(115, 67), QColor(Qt::red));
        QCOMPARE(pixel(20, 10), QColor(Qt::yellow));  // PIP 2 shows where PIP 1 was
        QCOMPARE(pixel(35, 10), QColor(Qt::yellow));

        // Switched off: no longer outlined.
        QTest::mouseClick(panel(), Qt::LeftButton, {}, QPoint(5, 5));
        button(2)->click();
        QCOMPARE(pixel(100, 60), sky);
        QCOMPARE(pixel(20, 10), QColor(Qt::yellow));
    }

    // A picture of the fullest state (layer list, three-line instruction)
    // for a look at the layout.
    void grabsTheSwitchedOnWindow() {
        Start(sim::Model::M5194);
        button(3)->click();
        Fill({"64", "32", "0", "0", "0", "0"});
        button(1)->click();
        // Only the saving is checked; nothing compares the picture.
        QVERIFY(form_->grab().save(QDir::temp().filePath("pip_form.png")));
    }
};

// Supplies main with a QApplication. The .moc include has to follow because the Q_OBJECT class is
// defined in this .cpp rather than in a header.
QTEST_MAIN(PipFormTest)
#include "pip_form_uitest.moc"
