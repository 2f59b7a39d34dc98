// The block transfer window against a simulated board: what a show fills
// in, which fields each operation shows, what "Run" puts on the wire and
// lists, what stops it, and the picture panel.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "fields/toolkit_messages.h"
#include "graphics/bte_form.h"
#include "sim/registers.h"
#include "state/snapshot.h"
#include "tests/app/window_test_board.h"

using namespace zq;

namespace {

// The block as hex with the three reserved bytes shown as "..": the window
// leaves them as the transfer buffer held them.
QString Masked(const std::vector<uint8_t>& bytes) {
    // A byte takes two characters, masked or not, so byte n starts at character 2n. Callers cut
    // fields out on that basis: mid(2, 8) is bytes 1 to 4, the S0 start address.
    QString hex;
    for (size_t i = 0; i < bytes.size(); ++i)
        hex += (i == 7 || i == 18 || i == 29) ? QString("..") : QString::asprintf("%02x", bytes[i]);
    return hex;
}

// The order here is the order of the digits in the shown column of
// operationChoiceShowsItsUnits_data. Panel2, the picture panel, comes last, and no button from 1
// to 6 brings it up.
const char* const kUnits[] = {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4",  "GroupBox5",
                              "Label23",   "ComboBox1", "Label27",   "CSpinEdit1", "Panel2"};

}  // namespace

// Drives the window as a user would, through widgets found by object name, and compares the
// fields, the simulated board and the shared snapshot. A typical case clicks one of the operation
// buttons 1 to 6, fills fields, clicks the run button 16, then looks at the block sent, the Memo1
// listing and the message count. The board connection is made once; the window, the snapshot and
// the board state are set up anew for each case.
class BteFormTest : public QObject {
    Q_OBJECT

private:
    test::WindowTestBoard board_;
    QColorDialog colour_dialog_;
    std::unique_ptr<TBTEForm2> form_;

    sim::SimulatedBoard& board() { return board_.board(); }
    QLineEdit* edit(int n) { return form_->findChild<QLineEdit*>(QString("Edit%1").arg(n)); }
    QToolButton* speed(int n) {
        return form_->findChild<QToolButton*>(QString("SpeedButton%1").arg(n));
    }
    QWidget* widget(const char* name) { return form_->findChild<QWidget*>(name); }
    QComboBox* combo(int n) { return form_->findChild<QComboBox*>(QString("ComboBox%1").arg(n)); }
    QSpinBox* alpha() { return form_->findChild<QSpinBox*>("CSpinEdit1"); }
    QString memo() { return form_->findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
    QString label(int n) { return form_->findChild<QLabel*>(QString("Label%1").arg(n))->text(); }
    void run() { QTest::mouseClick(speed(16), Qt::LeftButton); }
    // show() on a window already showing does nothing, so it is hidden first. The window takes
    // over snapshot and model values when it is shown, which is what the callers need.
    void reshow() {
        form_->hide();
        form_->show();
    }

    // Gives the fields different values, hidden ones too, since setText works without the field
    // being visible. The widths 1024, 800 and 640 are multiples of four, so the rounding of width
    // fields would not change them.
    void Fill_Distinct_Fields() {
        const std::pair<int, const char*> texts[] = {
            {1, "0"},    {2, "1024"}, {3, "1"},        {4, "2"},      {5, "0x100000"}, {6, "800"},
            {7, "3"},    {8, "4"},    {9, "0x200000"}, {10, "640"},   {11, "10"},      {12, "20"},
            {13, "100"}, {14, "50"},  {15, "0xF800"},  {18, "0x07e0"}};
        for (const auto& [n, text] : texts) edit(n)->setText(text);
        combo(1)->setCurrentIndex(6);
        alpha()->setValue(16);
    }

private slots:
    void initTestCase() {
        QVERIFY(board_.Connect());
        board_.context.colour_dialog = &colour_dialog_;
    }

    // A reset board, a fresh snapshot and a newly created window for each case.
    void init() {
        board_.context.snapshot = ControllerSnapshot{};
        board_.context.model_text = nullptr;
        board_.Reset();
        form_ = std::make_unique<TBTEForm2>(board_.context);
        form_->show();
        // Clicks and focus changes need a window that is really on screen, so the case waits for
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void cleanup() { form_.reset(); }

    void showFillsTheWindowFromTheSnapshot() {
        QCOMPARE(form_->windowTitle(), QString("BTE"));
        QCOMPARE(speed(1)->text(), QString("Copy\nROP"));
        QCOMPARE(speed(6)->text(), QString("Alpha\nBlending\nPicture\nMode"));
        QCOMPARE(speed(4)->toolTip(), QString("Memory Copy with Color Expansion and Chroma Key"));
        QCOMPARE(label(1), QString("Copy : Memory Copy\nWrite : MCU Write\nCE : Color Expansion"));
        for (int n = 1; n <= 14; ++n) {
            QVERIFY(!speed(n)->isChecked());
            QCOMPARE(speed(n)->isVisible(), n <= 6);
            QCOMPARE(speed(n)->isEnabled(), n <= 6);
        }
        for (const char* unit : kUnits) {
            QVERIFY2(widget(unit)->isHidden(), unit);
            QVERIFY2(!widget(unit)->isEnabled(), unit);
        }
        QVERIFY(speed(16)->isVisible());
        // A reset 5198: every area at 0 and 1024 wide, 16 bpp, white on black.
        QVERIFY(!edit(1)->isHidden());
        QVERIFY(combo(2)->isHidden());
        QCOMPARE(edit(1)->text(), QString("0"));
        QCOMPARE(edit(6)->text(), QString("1024"));
        QCOMPARE(edit(13)->text(), QString("0"));
        QCOMPARE(label(15), QString("16bpp"));
        QCOMPARE(edit(15)->text(), QString("0xFFFF"));
        QCOMPARE(edit(18)->text(), QString("0x0000"));
        QCOMPARE(combo(1)->count(), 16);
        QCOMPARE(combo(1)->currentIndex(), 0);
        QCOMPARE(combo(1)->itemText(7), QString::fromUtf8("~S0+~S1 or ~ ( S0\u30FBS1 )"));
        QCOMPARE(alpha()->maximum(), 32);
        QVERIFY(alpha()->findChild<QLineEdit*>()->isReadOnly());
        QCOMPARE(label(28), QString("0"));
    }

    void operationChoiceShowsItsUnits_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("shown");  // one letter per unit of kUnits
        //                                S0 S1 Des Fg Bg ROP ROP alpha alpha picture
        QTest::newRow("Copy ROP") << 1 << "1110011000";
        QTest::newRow("Copy Chroma Key") << 2 << "1010100000";
        QTest::newRow("Copy CE") << 3 << "1011100000";
        QTest::newRow("Copy CE Chroma Key") << 4 << "1011000000";
        QTest::newRow("Solid Fill") << 5 << "0011000000";
        QTest::newRow("Alpha Blending") << 6 << "1110000110";
    }

    void operationChoiceShowsItsUnits() {
        QFETCH(int, button);
        QFETCH(QString, shown);
        // Whatever was chosen before is released and its units give way.
        QTest::mouseClick(speed(button == 1 ? 6 : 1), Qt::LeftButton);
        QTest::mouseClick(speed(button), Qt::LeftButton);
        for (int n = 1; n <= 6; ++n) QCOMPARE(speed(n)->isChecked(), n == button);
        for (size_t i = 0; i < std::size(kUnits); ++i) {
            const bool expected = shown[qsizetype(i)] == '1';
            QVERIFY2(widget(kUnits[i])->isVisible() == expected, kUnits[i]);
            QVERIFY2(widget(kUnits[i])->isEnabled() == expected, kUnits[i]);
        }
        // Clicking the chosen button again releases it; its layout stays.
        QTest::mouseClick(speed(button), Qt::LeftButton);
        QVERIFY(!speed(button)->isChecked());
        for (size_t i = 0; i < std::size(kUnits); ++i)
            QVERIFY2(widget(kUnits[i])->isVisible() == (shown[qsizetype(i)] == '1'), kUnits[i]);
        // Fields inside a shown group keep their own visibility.
        QVERIFY(combo(2)->isHidden());
    }

    // Whatever the operation, the window keeps its size and every field its
    // place: a user going from one operation to the next finds the fields
    // they share where they were.
    void operationsKeepTheWindowSizeAndTheFieldsPlaces() {
        const QSize size = form_->size();
        QMap<QString, QRect> places;
        for (int button = 1; button <= 6; ++button) {
            QTest::mouseClick(speed(button), Qt::LeftButton);
            // Lets pending layout work finish; measured before that, the places could still be
            // those of the previous operation.
            QApplication::processEvents();
            QCOMPARE(form_->size(), size);
            for (const char* unit : kUnits) {
                QWidget* w = widget(unit);
                if (!w->isVisible()) continue;
                // The units may sit in different parents, so places are compared in the window's
                // own coordinates. The first sight of a unit records its place and size, later
                // ones must match.
                const QRect place(w->mapTo(form_.get(), QPoint(0, 0)), w->size());
                if (!places.contains(unit)) places[unit] = place;
                QVERIFY2(places[unit] == place, unit);
            }
        }
        QCOMPARE(places.size(), qsizetype(std::size(kUnits) - 1));  // all but the picture panel
    }

    // The fields are those of Fill_Distinct_Fields in decimal, so 0x100000 is listed as 1048576
    // and 0x200000 as 2097152. Colours keep the text as typed, which is why 0x07e0 stays in small
    // letters.
    void runSendsTheBlockAndListsTheLine_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("line");
        QTest::newRow("1") << 1
                           << "BTE_Memory_Copy(0,1024,1,2,1048576,800,3,4,2097152,640,10,20,"
                              "6,100,50);";
        QTest::newRow("2") << 2
                           << "BTE_Memory_Copy_Chroma_key(0,1024,1,2,2097152,640,10,20,"
                              "0x07e0,100,50);";
        QTest::newRow("3") << 3
                           << "BTE_Memory_Copy_ColorExpansion(0,1024,1,2,2097152,640,10,20,"
                              "100,50,0xF800,0x07e0);";
        QTest::newRow("4") << 4
                           << "BTE_Memory_Copy_ColorExpansion_Chroma_key(0,1024,1,2,"
                              "2097152,640,10,20,100,50,0xF800);";
        QTest::newRow("5") << 5 << "BTE_Solid_Fill(2097152,640,10,20,0xF800,100,50);";
        QTest::newRow("6") << 6
                           << "BTE_Alpha_Blending(0,1024,1,2,1048576,800,3,4,2097152,640,"
                              "10,20,100,50,16);";
    }

    // Checks one click on run from both ends, the block and the listing. The expected block
    // differs between the six operations only in its first byte. Numbers go out in hexadecimal,
    // high byte first: width 800 as 0320, X 10 as 000a, size 100 by 50 as 0064 and 0032, alpha 16
    // as 10. The background 0007e0 goes before the foreground 00f800.
    void runSendsTheBlockAndListsTheLine() {
        QFETCH(int, button);
        QFETCH(QString, line);
        QTest::mouseClick(speed(button), Qt::LeftButton);
        Fill_Distinct_Fields();
        // Taken before the run, so that commands and messages from earlier on do not count;
        // executed[before] is the first command this run sends.
        const size_t before = board().executed.size();
        const int messages = prompts().message_count();

        run();

        QCOMPARE(prompts().message_count(), messages);
        // Every field goes out, the hidden ones included.
        QCOMPARE(Masked(board_.sent_block), QString::asprintf("%02x", button) +
                                                "000000000400..00010002"
                                                "001000000320..00030004"
                                                "002000000280..000a0014"
                                                "06"
                                                "0064"
                                                "0032"
                                                "10"
                                                "00"
                                                "0007e0"
                                                "00f800");
        QCOMPARE(board().executed[before].code, 0x70);
        QCOMPARE(board().executed[before].block_length, 47);
        QCOMPARE(board_.refreshes, 1);
        QCOMPARE(memo(), line);
        QCOMPARE(board_.context.snapshot.bte_operation_code, button);
    }

    void solidFillReachesDisplayRam() {
        QTest::mouseClick(speed(5), Qt::LeftButton);
        Fill_Distinct_Fields();
        run();
        const sim::Picture dest{0x200000, 640, 1};
        // The fill starts at 10, 20 and is 100 by 50 pixels, so its last pixel is at 10 + 100 - 1
        // = 109 and 20 + 50 - 1 = 69. The pixels at column 110 and row 70 lie just outside and
        // must stay 0.
        QCOMPARE(board().get_pixel(dest, 10, 20), 0xF800u);
        QCOMPARE(board().get_pixel(dest, 109, 69), 0xF800u);
        QCOMPARE(board().get_pixel(dest, 110, 20), 0u);
        QCOMPARE(board().get_pixel(dest, 10, 70), 0u);
    }

    void reservedBytesAreLeftAndByteFortyCleared() {
        // Marks four bytes of the transfer buffer with their own values: 0xA0 + 18 is 0xB2, for
        // instance. Bytes 7, 18 and 29 must reach the board unchanged, while byte 40 held 0xC8 and
        // must be sent as 0.
        for (int i : {7, 18, 29, 40}) board_.link().transfer_buffer[i] = uint8_t(0xA0 + i);
        run();
        QCOMPARE(int(board_.sent_block[7]), 0xA7);
        QCOMPARE(int(board_.sent_block[18]), 0xB2);
        QCOMPARE(int(board_.sent_block[29]), 0xBD);
        QCOMPARE(int(board_.sent_block[40]), 0);
    }

    // With no button down, a run takes the operation code kept in the snapshot: 0 after a reset, 5
    // once a solid fill has run. The fields are read all the same, as the changed foreground
    // 0x1234 in the second listing shows.
    void runWithNothingChosenSendsThePreviousCode() {
        // Before any chosen run the code is 0 and nothing is listed.
        run();
        QCOMPARE(int(board_.sent_block[0]), 0);
        QCOMPARE(memo(), QString());

        QTest::mouseClick(speed(5), Qt::LeftButton);
        run();
        QVERIFY(memo().startsWith("BTE_Solid_Fill("));
        QTest::mouseClick(speed(5), Qt::LeftButton);  // released
        QVERIFY(!speed(5)->isChecked());
        edit(15)->setText("0x1234");
        run();
        QCOMPARE(int(board_.sent_block[0]), 5);
        QCOMPARE(memo(), QString("BTE_Solid_Fill(0,1024,0,0,0x1234,0,0);"));
        // A new show releases the buttons but keeps the code.
        reshow();
        run();
        QCOMPARE(int(board_.sent_block[0]), 5);
    }

    // A run stores fields one after another and stops at the first that does not parse, so those
    // before it are kept and those after it are not. With destination X bad, the S0 width 400 is
    // stored, but dest_x stays 0 and the foreground 0xFFFF. With the background bad, the 9 and the
    // foreground 0x1F are already in the snapshot. The last three columns hold the values to
    // expect.
    void fieldThatFailsStopsTheRun_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("s0_width");  // stored afterwards
        QTest::addColumn<int>("dest_x");
        QTest::addColumn<int>("foreground");
        QTest::newRow("S0 start address") << 1 << "12x" << 1024 << 0 << 0xFFFF;
        QTest::newRow("destination X") << 11 << "1x2" << 400 << 0 << 0xFFFF;
        QTest::newRow("emptied BTE height") << 14 << "" << 400 << 9 << 0xFFFF;
        QTest::newRow("background") << 18 << "0x" << 400 << 9 << 0x001F;
    }

    void fieldThatFailsStopsTheRun() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(int, s0_width);
        QFETCH(int, dest_x);
        QFETCH(int, foreground);
        QTest::mouseClick(speed(5), Qt::LeftButton);
        // A good run first, so there is a listing to keep. Its refresh is the single one counted
        // below; the stopped run must add none.
        run();
        const QString listing = memo();
        const size_t before = board().executed.size();
        const int messages = prompts().message_count();
        edit(2)->setText("400");
        edit(11)->setText("9");
        edit(15)->setText("0x1F");
        // Goes in last, so it replaces the good text when the bad field is one of those three. The
        // text is set without the field being left, so an emptied field stays empty instead of
        // turning into 0.
        edit(field)->setText(text);

        run();

        QCOMPARE(prompts().message_count(), messages + 1);
        QCOMPARE(prompts().last_caption(), QString(kApplicationTitle));
        QCOMPARE(prompts().last_text(), QString("'%1' is not a valid integer value").arg(text));
        QCOMPARE(board().executed.size(), before);
        QCOMPARE(board_.refreshes, 1);
        QCOMPARE(memo(), listing);
        QCOMPARE(edit(field)->text(), text);
        QCOMPARE(board_.context.snapshot.s0_image_width, s0_width);
        QCOMPARE(board_.context.snapshot.dest_x, dest_x);
        QCOMPARE(board_.context.snapshot.foreground_colour, foreground);
    }

    // The depth code of the destination sets the number of digits after 0x: code 0 gives 2, code 1
    // gives 4, code 2 gives 6 and code 3 gives 8. Codes 2 and 3 share the label 24bpp all the
    // same.
    void showWritesColoursWithTheDestinationDigits_data() {
        QTest::addColumn<int>("dest_depth");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("depth_label");
        QTest::newRow("16 bpp") << 1 << 0xF800 << "0xF800"
                                << "16bpp";
        QTest::newRow("8 bpp") << 0 << 0xE0 << "0xE0"
                               << "8bpp";
        QTest::newRow("24 bpp") << 2 << 0x1F << "0x00001F"
                                << "24bpp";
        QTest::newRow("code 3") << 3 << 0x1F << "0x0000001F"
                                << "24bpp";
    }

    void showWritesColoursWithTheDestinationDigits() {
        QFETCH(int, dest_depth);
        QFETCH(int, colour);
        QFETCH(QString, text);
        QFETCH(QString, depth_label);
        board_.context.snapshot.canvas_depth_code = 1;  // the canvas depth plays no part
        board_.context.snapshot.dest_depth_code = dest_depth;
        board_.context.snapshot.foreground_colour = colour;
        board_.context.snapshot.background_colour = colour;
        reshow();
        QCOMPARE(edit(15)->text(), text);
        QCOMPARE(edit(18)->text(), text);
        QCOMPARE(label(15), depth_label);
    }

    void twentyFourBitShowWithdrawsColourExpansionForGood() {
        // On a 24 bpp canvas the refresh reports a 24 bpp destination.
        board().set_reg(sim::reg::kCanvasDepth, 2);
        board().set_reg(sim::reg::kBteDepths, 0x4A);
        board_.context.Refresh_Status();
        QCOMPARE(board_.context.snapshot.dest_depth_code, 2);
        reshow();
        for (int n : {3, 4}) {
            QVERIFY(speed(n)->isHidden());
            QVERIFY(!speed(n)->isEnabled());
        }
        QVERIFY(speed(5)->isVisible());

        // Back at 16 bpp the label follows, but buttons 3 and 4 stay withdrawn: a show takes them
        // away and does not bring them back. The next case is not affected, since init builds a
        // new window.
        board_.context.snapshot.dest_depth_code = 1;
        reshow();
        QCOMPARE(label(15), QString("16bpp"));
        QVERIFY(speed(3)->isHidden());
        QVERIFY(speed(4)->isHidden());
    }

    // On this model the start addresses are chosen from ComboBox2 to ComboBox4, which take the
    // place of fields 1, 5 and 9. An address that is no layer's leaves its box without a choice,
    // index -1, and a run then keeps the address already in the snapshot.
    void layerModelsChooseStartAddressesByLayer() {
        board_.context.model_text = [] { return QString("5194"); };
        board_.context.snapshot.s0_start_address = 0x380000;
        board_.context.snapshot.s1_start_address = 0x123456;  // no layer's address
        board_.context.snapshot.dest_start_address = 0x180000;
        reshow();
        for (int n : {1, 5, 9}) QVERIFY(edit(n)->isHidden());
        QCOMPARE(combo(2)->currentText(), QString("Layer 2"));
        QCOMPARE(combo(3)->currentIndex(), -1);
        QCOMPARE(combo(4)->currentText(), QString("Layer 1"));

        QTest::mouseClick(speed(1), Qt::LeftButton);
        QVERIFY(combo(2)->isVisible());
        combo(4)->setCurrentIndex(2);
        edit(1)->setText("12x");  // hidden and not read on this model
        const int messages = prompts().message_count();
        run();
        QCOMPARE(prompts().message_count(), messages);
        const QString hex = Masked(board_.sent_block);
        QCOMPARE(hex.mid(2, 8), QString("00380000"));
        QCOMPARE(hex.mid(24, 8), QString("00123456"));  // no item: the address stays
        QCOMPARE(hex.mid(46, 8), QString("00580000"));
        QVERIFY2(memo().startsWith("BTE_Memory_Copy(3670016,1024,0,0,1193046,1024,0,0,5767168,"),
                 qPrintable(memo()));
    }

    // For a model text the window does not know, a show neither fills nor clears the address field
    // and a run does not read it: 777 stays on screen while the stored 0x1000 is sent.
    void unknownModelLeavesTheAddressesAlone() {
        board_.context.model_text = [] { return QString("_"); };
        board_.context.snapshot.s0_start_address = 0x1000;
        edit(1)->setText("777");
        reshow();
        QCOMPARE(edit(1)->text(), QString("777"));
        run();
        QCOMPARE(Masked(board_.sent_block).mid(2, 8), QString("00001000"));
    }

    // Widths, here fields 2, 6 and 10, are rounded down to a multiple of four: 1026 becomes 1024
    // and 3 becomes 0. An emptied width or a blank colour becomes 0.
    void widthFieldsRoundToMultiplesOfFour_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::newRow("S0 width 801") << 2 << "801"
                                      << "800";
        QTest::newRow("S0 width 800") << 2 << "800"
                                      << "800";
        QTest::newRow("S1 width 3") << 6 << "3"
                                    << "0";
        QTest::newRow("destination width 1026") << 10 << "1026"
                                                << "1024";
        QTest::newRow("emptied width") << 10 << ""
                                       << "0";
        QTest::newRow("X is not rounded") << 3 << "801"
                                          << "801";
        QTest::newRow("emptied colour") << 15 << " "
                                        << "0";
    }

    void widthFieldsRoundToMultiplesOfFour() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, left);
        // A hidden field cannot take the focus, so the colour field needs an operation that shows
        // it; solid fill does, the ROP copy does not.
        QTest::mouseClick(speed(field == 15 ? 5 : 1), Qt::LeftButton);
        edit(field)->setText(text);
        // The text is put right when the field loses the focus, so it is given the focus first and
        // field 13 takes it away.
        edit(field)->setFocus();
        edit(13)->setFocus();
        QCOMPARE(edit(field)->text(), left);
    }

    void fieldsTakeHexKeysOnly() {
        QTest::mouseClick(speed(1), Qt::LeftButton);
        edit(3)->setText("1");
        edit(3)->setFocus();
        // The g, the minus, the point and the space are dropped; x and F get through, so
        // hexadecimal numbers such as 0x1F can be typed.
        QTest::keyClicks(edit(3), "g-. xF");
        QCOMPARE(edit(3)->text(), QString("1xF"));
    }

    void paletteToolsFillTheirFields() {
        QTest::mouseClick(speed(3), Qt::LeftButton);
        auto* fg = form_->findChild<QPushButton*>("BitBtn1");
        auto* bg = form_->findChild<QPushButton*>("BitBtn2");
        QCOMPARE(fg->toolTip(), QString("Palette Tool (Foreground Color)"));
        QCOMPARE(bg->toolTip(), QString("Palette Tool (Background Color)"));
        // Queued before the click, because the click asks for the colour at once. At 16 bpp red
        // keeps 5 bits and gives 0xF800, and green keeps 6 and gives 0x07E0.
        prompts().Queue_Colour(QColor(255, 0, 0));
        QTest::mouseClick(fg, Qt::LeftButton);
        prompts().Queue_Colour(QColor(0, 255, 0));
        QTest::mouseClick(bg, Qt::LeftButton);
        QCOMPARE(edit(15)->text(), QString("0xF800"));
        QCOMPARE(edit(18)->text(), QString("0x07E0"));
        prompts().Queue_Colour(std::nullopt);
        QTest::mouseClick(bg, Qt::LeftButton);
        QCOMPARE(edit(18)->text(), QString("0x07E0"));
    }

    void picturePanelLoadsABitmapAndRefusesOtherFiles() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bitmap = dir.filePath("picture.bmp");
        // Width and height differ, so labels 28 and 29 cannot be swapped unnoticed.
        QImage picture(40, 30, QImage::Format_RGB888);
        picture.fill(Qt::red);
        QVERIFY(picture.save(bitmap, "BMP"));
        const QString text_file = dir.filePath("notes.bmp");
        QFile notes(text_file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture\n");
        notes.close();
        const QString png = dir.filePath("other.bmp");
        // A real picture in PNG form under a .bmp name: the refusal has to come from the content
        // of the file, not from its name.
        QVERIFY(picture.scaled(10, 10).save(png, "PNG"));

        form_->SpeedButton1Click(0);  // a tag outside 1 to 14 shows everything
        QVERIFY(widget("Panel2")->isVisible());
        auto* image = form_->findChild<QLabel*>("Image1");
        QCOMPARE(image->size(), QSize(320, 240));

        prompts().Queue_File(Prompts::FileChoice{bitmap, 1});
        QTest::mouseClick(speed(15), Qt::LeftButton);
        QCOMPARE(label(28), QString("40"));
        QCOMPARE(label(29), QString("30"));
        QCOMPARE(image->pixmap().size(), QSize(40, 30));

        const int messages = prompts().message_count();
        for (const QString& refused : {text_file, png}) {
            prompts().Queue_File(Prompts::FileChoice{refused, 1});
            QTest::mouseClick(speed(15), Qt::LeftButton);
            QCOMPARE(prompts().last_caption(), QString(kApplicationTitle));
            QVERIFY2(prompts().last_text().contains(refused), qPrintable(prompts().last_text()));
            QVERIFY(prompts().last_text().contains("not a BMP picture"));
            QCOMPARE(label(28), QString("40"));
            QCOMPARE(image->pixmap().size(), QSize(40, 30));
        }
        QCOMPARE(prompts().message_count(), messages + 2);

        prompts().Queue_File(std::nullopt);  // cancelled
        QTest::mouseClick(speed(15), Qt::LeftButton);
        QCOMPARE(label(29), QString("30"));
        // The picture goes nowhere: a run sends the same 47 bytes.
        const size_t before = board().executed.size();
        run();
        QCOMPARE(board().executed[before].block_length, 47);
    }
};

// The class is declared in this source file, so the generated bte_form_uitest.moc has to be
// included here, after it.
QTEST_MAIN(BteFormTest)
#include "bte_form_uitest.moc"
