// The MPU write tool against a simulated board: loading, turning, what a
// write puts on the wire, what it refuses, and the picture on the panel.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <fstream>
#include <memory>
#include <sstream>

#include "ui/context.h"
#include "ui/prompts.h"
#include "link/trace.h"
#include "sim/panel.h"
#include "state/snapshot.h"
#include "tests/app/window_test_board.h"
#include "tests/tools/bmp_writer.h"
#include "tools/mpu_write_form.h"

using namespace zq;

// Drives the form through its controls and judges it by the simulated board, the trace file and
// the queued prompts. The board, its connection and the trace last for the whole run; the form is
// made anew for each case. Cases run in the order they are declared, which matters where one
// counts lines in the trace, as that is opened once and not reopened between cases.
class MpuWriteFormTest : public QObject {
    Q_OBJECT

private:
    test::WindowTestBoard board_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<TMPUWriteForm1> form_;
    QTemporaryDir dir_;

    sim::SimulatedBoard& board() { return board_.board(); }
    template <typename T = QWidget>
    T* child(const QString& name) {
        // Finds by object name and class together: the right name with the wrong T also ends the
        // run.
        T* w = form_->findChild<T*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    QString label(const char* name) { return child<QLabel>(name)->text(); }
    QString memo() { return child<QPlainTextEdit>("Memo1")->toPlainText(); }
    void click(const char* name) {
        // Sends mouse events rather than calling a slot, so a disabled button ignores it as it
        // would a user.
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
    }
    QString trace_text() {
        std::ifstream in(dir_.filePath("trace.log").toStdString());
        std::stringstream s;
        s << in.rdbuf();
        return QString::fromStdString(s.str());
    }
    QString Picture_File(const QString& name, const std::vector<uint8_t>& bytes) {
        const QString path = dir_.filePath(name);
        test::Write_File(path.toStdString(), bytes);
        return path;
    }
    void Load(const QString& path, int filter = 1) {
        prompts().Queue_File(Prompts::FileChoice{path, filter});
        click("Button1");
    }
    void Set_Depth(int depth) {
        // The depth code is 0, 1 or 2 for 8, 16 or 24 bpp. The canvas register takes it as it is,
        // the main window register from bit 2 up: code 2 gives 0x08.
        board().set_reg(sim::reg::kCanvasDepth, uint8_t(depth));
        board().set_reg(sim::reg::kMainWindowControl, uint8_t(depth << 2));
        // The registers were set on the board directly, so the program's snapshot has to be
        // refreshed before the form relies on it.
        board_.context.Refresh_Status();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        trace_ = std::make_unique<Trace>();
        QVERIFY(trace_->open(dir_.filePath("trace.log").toStdString()));
        // The board gets a plain pointer; trace_ stays the owner and must be open by now.
        QVERIFY(board_.Connect({}, trace_.get()));
    }

    void init() {
        // Undoes what the case before left on the board, such as a depth set by Set_Depth, before
        // a new form is made.
        board_.Reset();
        form_ = std::make_unique<TMPUWriteForm1>(board_.context);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void cleanup() { form_.reset(); }

    void showsTheControlsAndTakesXYFromTheSnapshot() {
        QCOMPARE(form_->windowTitle(), QString("MPU Write Tool"));
        QCOMPARE(child<QToolButton>("SpeedButton1")->toolTip(),
                 QString("Rotate 90 degrees counterclockwise"));
        QCOMPARE(child<QToolButton>("SpeedButton4")->toolTip(), QString("Mirror vertically"));
        QCOMPARE(child<QPushButton>("Button2")->text(), QString("Write Picture To LCD"));
        QCOMPARE(label("Label3"), QString("0"));
        QCOMPARE(child<QLabel>("Image1")->size(), QSize(320, 240));

        board().set_active_window(12, 34, 100, 100);
        board_.context.Refresh_Status();
        // init has already shown the form, before the window was set at 12, 34. X and Y are taken
        // up when the form is shown, so it has to be shown again.
        form_->hide();
        form_->show();
        QCOMPARE(child<QLineEdit>("Edit1")->text(), QString("12"));
        QCOMPARE(child<QLineEdit>("Edit2")->text(), QString("34"));
    }

    void twentyFourBitPictureWritesOneBulkOfExactSize() {
        Load(Picture_File("p100x50.bmp", test::Bmp_Bytes(100, 50, 24, test::Pattern_Rgb)));
        QCOMPARE(label("Label3"), QString("100"));
        QCOMPARE(label("Label4"), QString("50"));
        const size_t before = board().executed.size();

        click("Button2");

        const QString trace = trace_text();
        // X, Y, width and height, two bytes each and high byte first: 0x0064 is 100 and 0x0032 is
        // 50.
        QVERIFY(trace.contains("ctrl-out req=0x01 len=8 result=8 data=0000000000640032"));
        QVERIFY(trace.contains("ctrl-out req=0x01 len=4 result=4 data=00000000"));
        QVERIFY(trace.contains("bulk-out ep=0x03 len=10000 result=10000"));
        // Holds because no case declared above this one writes a picture; a writing case put
        // before it would raise the count.
        QCOMPARE(trace.count("bulk-out"), 1);
        const int codes[] = {0x40, 0x43, 0x41, 0x10, 0x37};  // then the refresh
        for (size_t i = 0; i < 5; ++i) QCOMPARE(board().executed[before + i].code, codes[i]);
        QCOMPARE(memo(), QString("MPU8_16bpp_Memory_Write(0,0,100,50,*data);\n"
                                 "//*data : image 8bit 16bpp data"));
        QCOMPARE(prompts().message_count(), 0);
    }

    void writtenPictureAppearsOnThePanel_data() {
        QTest::addColumn<int>("depth");
        QTest::newRow("8 bpp") << 0;
        QTest::newRow("16 bpp") << 1;
        QTest::newRow("24 bpp") << 2;
    }

    void writtenPictureAppearsOnThePanel() {
        QFETCH(int, depth);
        Set_Depth(depth);
        // Seven pixels make 21 bytes, and a BMP pads each row to 24, so padding that slipped
        // through would shift the rows.
        Load(Picture_File("p.bmp", test::Bmp_Bytes(7, 5, 24, test::Pattern_Rgb)));
        child<QLineEdit>("Edit1")->setText("30");
        child<QLineEdit>("Edit2")->setText("40");

        click("Button2");

        const sim::PanelImage panel = sim::Compose_Panel(board());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                // Packing to the depth and back gives the colour the panel can show; 8 and 16 bpp
                // drop low bits, so the pattern's own value need not match.
                const uint32_t rgb = test::Pattern_Rgb(x, y);
                const uint32_t expected = sim::SimulatedBoard::To_Rgb888(
                    sim::SimulatedBoard::Pack(depth, uint8_t(rgb >> 16), uint8_t(rgb >> 8),
                                              uint8_t(rgb)),
                    depth);
                QCOMPARE(panel.rgb[size_t(40 + y) * size_t(panel.width) + size_t(30 + x)],
                         expected);
            }
        // The window ended exactly at the picture's edge.
        QCOMPARE(panel.rgb[size_t(40) * size_t(panel.width) + 37], 0u);
        // Column 37 is 30 + 7 and row 45 is 40 + 5, the first ones past the picture; they must
        // still be 0.
        QCOMPARE(panel.rgb[size_t(45) * size_t(panel.width) + 30], 0u);
        QVERIFY(memo().startsWith("MPU8_"));
    }

    void turnsAndMirrors() {
        // 3 x 2; the old top-left pixel is red.
        Load(Picture_File("p3x2.bmp", test::Bmp_Bytes(3, 2, 24, [](int x, int y) {
                              return x == 0 && y == 0 ? 0xFF0000u : uint32_t(x + 3 * y);
                          })));
        // A copy, since the turns below change the form's own picture.
        const pixels::PixelBuffer original = form_->picture();

        click("SpeedButton2");
        QCOMPARE(label("Label3"), QString("2"));
        QCOMPARE(label("Label4"), QString("3"));
        const auto& turned = form_->picture();
        // Offset 3 skips the first pixel of the row, and 2 skips blue and green, as the bytes run
        // blue, green, red.
        QCOMPARE(turned.bytes[3 + 2], uint8_t(0xFF));  // top-right pixel's red
        click("SpeedButton1");
        QVERIFY(form_->picture() == original);

        click("SpeedButton3");
        click("SpeedButton3");
        click("SpeedButton4");
        click("SpeedButton4");
        QVERIFY(form_->picture() == original);
        QCOMPARE(label("Label3"), QString("3"));
    }

    void oneBitPictureIsPackedWithoutListing() {
        // 32 x 4, the first byte of each row 0x80 | row.
        std::vector<uint8_t> file = test::Bmp_Bytes(32, 4, 1, [](int x, int y) {
            // x = 0 sets 0x80, and x = 5 to 7 take bits 2 to 0 of the row: row 3 sets x = 6 and 7,
            // which makes 0x83.
            return uint32_t(x == 0 || (x >= 5 && x < 8 && ((y >> (7 - x)) & 1)));
        });
        Load(Picture_File("mono.bmp", file));
        for (const char* b : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4"})
            QVERIFY(!child<QToolButton>(b)->isEnabled());
        click("SpeedButton2");  // does nothing for a 1-bit picture
        QCOMPARE(label("Label3"), QString("32"));

        click("Button2");

        // Each row is 32 / 8 = 4 bytes, so 4 rows make len=16. Row 3 starts 83 00, inverted 7c ff,
        // swapped ff 7c.
        const QString trace = trace_text();
        // At 16 bpp each memory pixel holds 16 picture pixels: 2 wide.
        QVERIFY(trace.contains("data=0000000000020004"));
        // Row 1: bytes 81 00 00 00 inverted 7e ff ff ff, pairs swapped.
        QVERIFY(
            trace.contains("bulk-out ep=0x03 len=16 result=16 data=ff7fffff"
                           "ff7effff"
                           "ff7dffff"
                           "ff7cffff"));
        QCOMPARE(memo(), QString());

        Load(Picture_File("p24.bmp", test::Bmp_Bytes(4, 4, 24, test::Pattern_Rgb)));
        QVERIFY(child<QToolButton>("SpeedButton1")->isEnabled());
    }

    void refusedWritesSendNothing_data() {
        // 0 bits means that the case loads no picture.
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("message");
        QTest::newRow("1-bit 20 wide at 8 bpp")
            << 1 << 20 << 0 << "The image width must be divisible by 8";
        QTest::newRow("1-bit 24 wide at 16 bpp")
            << 1 << 24 << 1 << "The image width must be divisible by 16";
        QTest::newRow("1-bit 20 wide at 24 bpp")
            << 1 << 20 << 2 << "The image width must be divisible by 24";
        // 48 is divisible by 24, so the width passes and the depth is what refuses it.
        QTest::newRow("1-bit at 24 bpp") << 1 << 48 << 2
                                         << "A 1-bit picture cannot be written to a 24 bpp "
                                            "canvas; nothing was written.";
        QTest::newRow("8-bit palette") << 8 << 8 << 1 << "The image format is not supported.";
        QTest::newRow("16-bit") << 16 << 8 << 1 << "The image format is not supported.";
        QTest::newRow("no picture") << 0 << 0 << 1 << "The image format is not supported.";
    }

    void refusedWritesSendNothing() {
        QFETCH(int, bits);
        QFETCH(int, width);
        QFETCH(int, depth);
        QFETCH(QString, message);
        Set_Depth(depth);
        if (bits)
            Load(Picture_File("r.bmp", test::Bmp_Bytes(width, 2, bits, [](int x, int) {
                                  return uint32_t(x & 1);
                              })));
        // Text left by an earlier write must be gone after a refusal, so the memo cannot list a
        // write that was not made.
        child<QPlainTextEdit>("Memo1")->setPlainText("old");
        const size_t before = board().executed.size();

        click("Button2");

        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QCOMPARE(prompts().last_text(), message);
        QCOMPARE(board().executed.size(), before);
        QCOMPARE(memo(), QString());
    }

    void fileThatFailsKeepsThePreviousPicture() {
        Load(Picture_File("good.bmp", test::Bmp_Bytes(5, 3, 24, test::Pattern_Rgb)));
        const pixels::PixelBuffer good = form_->picture();
        auto cut = test::Bmp_Bytes(40, 30, 24, test::Pattern_Rgb);
        // 40 * 30 pixels take 3600 bytes; half the file still has its header but not all the rows.
        cut.resize(cut.size() / 2);
        const int messages = prompts().message_count();

        Load(Picture_File("cut.bmp", cut));

        QCOMPARE(prompts().message_count(), messages + 1);
        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QCOMPARE(prompts().last_text(),
                 QString("cut.bmp ends before the last row of its picture."));
        QVERIFY(form_->picture() == good);
        QCOMPARE(label("Label3"), QString("5"));

        // A cancelled dialog changes nothing either.
        prompts().Queue_File(std::nullopt);
        click("Button1");
        QVERIFY(form_->picture() == good);
    }

    void largePictureIsShownScaledDownCentred() {
        Load(Picture_File("big.bmp", test::Bmp_Bytes(640, 240, 24, test::Pattern_Rgb)));
        // 640 x 240 has to fit 320 x 240: the width sets the factor, 320 / 640 = 1/2, which also
        // halves the height to 120.
        QCOMPARE(child<QLabel>("Image1")->pixmap().size(), QSize(320, 120));
        Load(Picture_File("small.bmp", test::Bmp_Bytes(30, 20, 24, test::Pattern_Rgb)));
        QCOMPARE(child<QLabel>("Image1")->pixmap().size(), QSize(30, 20));  // never enlarged
        const QByteArray grab_dir = qgetenv("ZQ_GRAB_DIR");
        if (!grab_dir.isEmpty()) form_->grab().save(QString(grab_dir) + "/mpu_write_form.png");
    }

    void fieldsTakeDecimalKeysAndResetWhenBlank() {
        for (const char* name : {"Edit1", "Edit2"}) {
            auto* field = child<QLineEdit>(name);
            field->clear();
            field->setFocus();
            QTest::keyClicks(field, "1x2a");
            QCOMPARE(field->text(), QString("12"));
            field->clear();
            // A blank field turns to 0 when it loses the focus, so the focus moves to the other
            // field.
            child<QLineEdit>(QString(name) == "Edit1" ? "Edit2" : "Edit1")->setFocus();
            QCOMPARE(field->text(), QString("0"));
        }
    }
};

// Makes the application object, then runs initTestCase once and init and cleanup around each case
// or data row. The class has Q_OBJECT in a .cpp file, so the moc output must be included below it.
QTEST_MAIN(MpuWriteFormTest)
#include "mpu_write_form_uitest.moc"
