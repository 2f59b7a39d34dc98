// The DMA window against a simulated board: the block it sends with the
// snapshot's values, the listing, what stops a run, and a picture copied
// out of the flash onto the panel.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "fields/toolkit_messages.h"
#include "sim/panel.h"
#include "state/snapshot.h"
#include "tests/app/window_test_board.h"
#include "tests/tools/bmp_writer.h"
#include "tools/dma_form.h"
#include "tools/pixel_encoding.h"

using namespace zq;

using test::Hex;

// QtTest runs each private slot as a test, with init and cleanup around it. The board is connected
// once for the whole run and reset before each test, while the window is built anew each time.
class DmaFormTest : public QObject {
    Q_OBJECT

private:
    test::WindowTestBoard board_;
    // Built from board_.context, so it is declared after board_ and is destroyed before it.
    std::unique_ptr<TDMAForm1> form_;

    sim::SimulatedBoard& board() { return board_.board(); }
    // Widgets are found by object name. A field renamed in the form gives a null pointer here and
    // a crash in the test that uses it, not a failed comparison.
    QLineEdit* edit(int n) { return form_->findChild<QLineEdit*>(QString("Edit%1").arg(n)); }
    QString memo() { return form_->findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
    QCheckBox* wide() { return form_->findChild<QCheckBox*>("CheckBox1"); }
    void run() { QTest::mouseClick(form_->findChild<QPushButton*>("Button3"), Qt::LeftButton); }

private slots:
    void initTestCase() { QVERIFY(board_.Connect()); }

    void init() {
        board_.Reset();
        form_ = std::make_unique<TDMAForm1>(board_.context);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void cleanup() {
        form_.reset();
        // One test clears this flag, and a failed QCOMPARE leaves a test at once, so the flag is
        // put back here where it happens on either path.
        board_.link().bridge_connected = 1;
    }

    void defaultsAndTheThirtyTwoBitBox() {
        QCOMPARE(form_->windowTitle(), QString("DMA Tool"));
        QCOMPARE(form_->findChild<QComboBox*>("ComboBox1")->currentText(), QString("Flash On CS1"));
        // The snapshot's canvas and main window go in as last read.
        board_.context.snapshot.main_window_x = 0x102;
        // Taken before the click, so executed[before] is the first command the click causes,
        // whatever ran on the board earlier.
        const size_t before = board().executed.size();
        run();
        QCOMPARE(board().executed[before].code, 0x61);
        QCOMPARE(board().executed[before].block_length, 33);
        // The 33 bytes in order, with multi-byte values high byte first. The main window x of
        // 0x102 set above shows up as 0102 at bytes 14 and 15. X follows at byte 18, Y at 20,
        // width at 22, height at 24, source address at 26, source width at 30 and the 32-bit box
        // at 32.
        QCOMPARE(Hex(board_.sent_block), QString("01"
                                                 "00000000"
                                                 "00000000"
                                                 "0400"
                                                 "0400"
                                                 "01"
                                                 "0102"
                                                 "0000"
                                                 "0000"
                                                 "0000"
                                                 "0400"
                                                 "0300"
                                                 "00000000"
                                                 "0400"
                                                 "00"));
        QCOMPARE(memo(), QString("DMA_24bit(1,0,0,0,1024,768,1024,0);"));

        const QString narrow = Hex(board_.sent_block);
        wide()->setChecked(true);
        run();
        // 64 hex digits are the first 32 bytes, so ticking the box may change only the last byte
        // of the block. The listing changes more: it gains the switch line and names DMA_32bit.
        QCOMPARE(Hex(board_.sent_block).left(64), narrow.left(64));
        QCOMPARE(Hex(board_.sent_block).mid(64), QString("01"));
        QCOMPARE(memo(),
                 QString("switch_24bits_to_32bits(1);\nDMA_32bit(1,0,0,0,1024,768,1024,0);"));

        form_->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(0);
        run();
        QCOMPARE(board_.sent_block[0], uint8_t(0));
        QCOMPARE(memo(),
                 QString("switch_24bits_to_32bits(0);\nDMA_32bit(0,0,0,0,1024,768,1024,0);"));
    }

    // The offset column counts bytes in the block, and the bytes column holds the hex expected
    // there. The listing column shows how the same value is printed.
    void fieldsGoInAsTyped_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("listing");
        // 16777216 is 2 to the 24th, one more than 24 bits can hold. The address has four bytes in
        // the block, so it goes out whole even with the 32-bit box unticked.
        QTest::newRow("address past 24 bits") << 3 << "16777216" << 26 << "01000000"
                                              << "DMA_24bit(1,0,0,0,1024,768,1024,16777216);";
        // 70000 is 0x11170. The block keeps the low 16 bits, 0x1170, while the listing still
        // prints the number as typed.
        QTest::newRow("width past 16 bits") << 7 << "70000" << 22 << "1170"
                                            << "DMA_24bit(1,0,0,0,70000,768,1024,0);";
        QTest::newRow("source width") << 4 << "640" << 30 << "0280"
                                      << "DMA_24bit(1,0,0,0,1024,768,640,0);";
        QTest::newRow("Y") << 6 << "300" << 20 << "012c"
                           << "DMA_24bit(1,0,0,300,1024,768,1024,0);";
    }

    void fieldsGoInAsTyped() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(QString, bytes);
        QFETCH(QString, listing);
        edit(field)->setText(text);
        run();
        // Hex writes two digits for each byte, so the byte offset is doubled.
        QCOMPARE(Hex(board_.sent_block).mid(offset * 2, bytes.size()), bytes);
        QCOMPARE(memo(), listing);
    }

    void nothingIsSentWhenNotConnectedOrAFieldFails() {
        run();
        const QString listing = memo();
        const size_t before = board().executed.size();

        board_.link().bridge_connected = 0;
        edit(5)->setText("9");
        run();
        QCOMPARE(board().executed.size(), before);
        QCOMPARE(memo(), listing);
        QCOMPARE(board_.link().transfer_buffer[19], uint8_t(9));  // laid out all the same
        board_.link().bridge_connected = 1;

        // setText puts in text that typing could not, since the field drops letters from the
        // keyboard. The bad value must end the run with a message before anything is sent or
        // listed.
        edit(3)->setText("12x");
        run();
        QCOMPARE(prompts().last_caption(), QString(kApplicationTitle));
        QCOMPARE(prompts().last_text(), QString("'12x' is not a valid integer value"));
        QCOMPARE(board().executed.size(), before);
        QCOMPARE(memo(), listing);
    }

    void pictureInTheFlashAppearsOnThePanel() {
        // A 9 x 4 picture encoded as the MPU write tool encodes it, stored 9
        // pixels wide at 0x2000 on CS0, copied to (100, 50) on a 16 bpp canvas.
        pixels::PixelBuffer picture = pixels::Make_Picture24(9, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) {
                const uint32_t rgb = test::Pattern_Rgb(x, y);
                // Rows are packed without padding, three bytes a pixel with the low byte of the
                // pattern first. Pixel (2, 1) starts at (9 + 2) * 3 = 33.
                uint8_t* d = picture.bytes.data() + (size_t(y) * 9 + size_t(x)) * 3;
                d[0] = uint8_t(rgb);
                d[1] = uint8_t(rgb >> 8);
                d[2] = uint8_t(rgb >> 16);
            }
        const std::vector<uint8_t> stored = *pixels::Encode_Picture(picture, 1);
        for (size_t i = 0; i < stored.size(); ++i)
            board().flash(0).program(0x2000 + uint32_t(i), stored[i]);
        form_->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(0);
        // Field number and text: destination 100, 50, size 9 x 4, source address 8192, which is
        // the 0x2000 programmed above, and source width 9.
        const char* fields[][2] = {{"5", "100"}, {"6", "50"},   {"7", "9"},
                                   {"8", "4"},   {"3", "8192"}, {"4", "9"}};
        for (const auto& f : fields) edit(QString(f[0]).toInt())->setText(f[1]);

        run();

        const sim::PanelImage panel = sim::Compose_Panel(board());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) {
                const uint32_t rgb = test::Pattern_Rgb(x, y);
                // A 16 bpp canvas cannot hold all 24 bits of the pattern, so the expected colour
                // makes the same trip down to 16 bits and back before it is compared.
                const uint32_t expected = sim::SimulatedBoard::To_Rgb888(
                    sim::SimulatedBoard::Pack(1, uint8_t(rgb >> 16), uint8_t(rgb >> 8),
                                              uint8_t(rgb)),
                    1);
                QCOMPARE(panel.rgb[size_t(50 + y) * size_t(panel.width) + size_t(100 + x)],
                         expected);
            }
        // Rows 50 to 53 hold the picture. Row 54 must still be black, or the copy ran past its
        // height.
        QCOMPARE(panel.rgb[size_t(54) * size_t(panel.width) + 100], 0u);
    }

    void fieldsTakeDecimalKeysResetWhenBlankAndTabInOrder() {
        for (int n : {3, 4, 5, 6, 7, 8}) {
            QLineEdit* field = edit(n);
            field->setText("1");
            field->setFocus();
            // Only the 2 may get in: the letters and the minus sign are dropped, which leaves 12.
            QTest::keyClicks(field, "x2-a");
            QCOMPARE(field->text(), QString("12"));
            field->clear();
            // A blank field turns to 0 when it loses the focus, so the focus has to move away
            // before the text is checked.
            wide()->setFocus();
            QCOMPARE(field->text(), QString("0"));
        }
        // Tab goes destination first, then source, as the fields read.
        QWidget* w = edit(5);
        for (int next : {6, 7, 8, 3, 4}) {
            // The focus chain also holds widgets that Tab does not stop at, so those and hidden
            // ones are passed over. The do loop moves on at least once, or the search would end on
            // the starting field.
            do w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible());
            QCOMPARE(w, static_cast<QWidget*>(edit(next)));
        }
        const QByteArray dir = qgetenv("ZQ_GRAB_DIR");
        if (!dir.isEmpty()) form_->grab().save(QString(dir) + "/dma_form.png");
    }
};

QTEST_MAIN(DmaFormTest)
#include "dma_form_uitest.moc"
