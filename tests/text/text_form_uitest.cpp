// The text window against a simulated board: what goes on the wire for
// each page, what the listings say, what the fields take from the snapshot,
// and what the text looks like on the panel.
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "link/trace.h"
#include "sim/panel.h"
#include "sim/unifont.h"
#include "state/snapshot.h"
#include "tests/app/window_test_board.h"
#include "text/text_form.h"

using namespace zq;

// Every test drives a fresh form by control name and then checks four places: the trace of
// transfers, the listing memos, the context's snapshot and the simulated display RAM. The board,
// the trace file and the colour dialog live for the whole run, while init() resets the board and
// builds a new form before each test. Traffic checks go through wire(), which hands out only what
// was traced since its previous call, so a test with two clicks must drain the first one's lines
// before it counts the second's.
class TextFormTest : public QObject {
    Q_OBJECT

private:
    test::WindowTestBoard board_;
    QTemporaryDir dir_;
    Trace trace_;
    // Byte offset in trace.log where the last wire() call stopped reading. It only moves forward,
    // because the log keeps growing across all tests.
    qint64 trace_mark_ = 0;
    QColorDialog colour_dialog_;
    std::unique_ptr<TTextForm1> form_;

    sim::SimulatedBoard& board() { return board_.board(); }
    template <typename W>
    W* find(const QString& name) {
        // The lookup needs both the widget type and the object name to match. A miss ends the
        // whole run through qFatal, so callers use the pointer without a null check.
        W* w = form_->findChild<W*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit* edit(int n) { return find<QLineEdit>(QString("Edit%1").arg(n)); }
    QComboBox* list(int n) { return find<QComboBox>(QString("ComboBox%1").arg(n)); }
    QString memo(const char* name) { return find<QPlainTextEdit>(name)->toPlainText(); }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Puts the text in without key events. What the field does with typed keys is therefore
    // covered only by the tests that use keyClicks.
    void set_text(int field, const QString& text) {
        find<QTextEdit>(QString("RichEdit%1").arg(field))->setPlainText(text);
    }

    // The transfers since the last call, one trace line each, without the
    // refresh's own identity and register reads.
    QStringList wire() {
        QFile file(dir_.filePath("trace.log"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        // Skips the lines earlier calls have handed out; the position after reading becomes the
        // next start.
        file.seek(trace_mark_);
        const QString text = QString::fromUtf8(file.readAll());
        trace_mark_ = file.pos();
        QStringList out;
        bool refresh = false;
        for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
            // A refresh starts with its identity request and ends with its
            // last register read-back; both stand out by their codes.
            if (line.startsWith("ctrl-out req=0x37")) refresh = true;
            // Keeps the first two words of the line and what follows "data=". A transfer without
            // data still gets the joining space, which is why expected entries such as "ctrl-out
            // req=0x42 " end in one.
            if (!refresh) out << line.section(' ', 0, 1) + " " + line.section("data=", 1, 1);
            // This test comes after the line above so that the closing read-back is still
            // swallowed as part of the refresh. Only then is the single word "refresh" added, in
            // the place where the whole group stood. If the closing line were not recognised,
            // every later transfer in that call would vanish from the list.
            if (refresh && line.startsWith("ctrl-in") && line.contains("len=19")) {
                refresh = false;
                out << "refresh";
            }
        }
        return out;
    }

private slots:
    void initTestCase() {
        // The trace is opened before the board connects, since the connection is given the pointer
        // to it.
        QVERIFY(trace_.open(dir_.filePath("trace.log").toStdString()));
        QVERIFY(board_.Connect({}, &trace_));
        board_.context.colour_dialog = &colour_dialog_;
    }

    void init() {
        board_.Reset();
        form_ = std::make_unique<TTextForm1>(board_.context);
        // Throws away whatever connecting, the reset and building the form have traced, so that
        // the test's first wire() starts with its own actions.
        wire();
    }

    // The form goes before the next init() resets the board, so no form from an earlier test is
    // alive during a reset.
    void cleanup() { form_.reset(); }

    void refreshShapeIsKnown() {
        // wire() folds each refresh into one line; check that it recognises one.
        board_.context.Refresh_Status();
        QCOMPARE(wire(), QStringList{"refresh"});
    }

    // Checks the form as constructed, without FormShow(), then the complete traffic of one Button3
    // click. In the long block 0140 is 320, the number Edit15 shows; in 000400 the middle byte is
    // the character set code, 4 for ASCII; the bulk data 4142 is "AB". Other tests lean on this
    // order when they pick entries by index or count.
    void designDefaultsBeforeAnyShow() {
        // Not shown yet: the lists hold their design items.
        auto* pages = find<QTabWidget>("PageControl1");
        QCOMPARE(pages->tabText(pages->currentIndex()), QString("Genitop CGROM"));
        QCOMPARE(list(6)->currentText(), QString("ASCII"));
        QCOMPARE(list(6)->count(), 23);
        QCOMPARE(list(6)->itemText(8), QString(""));
        QCOMPARE(edit(15)->text(), QString("320"));
        bool hint = false;
        for (const QLabel* label : find<QWidget>("GroupBox1")->findChildren<QLabel*>())
            hint |= label->text() ==
                    "e.g. color : red           24bpp:  0xff0000, 16bpp:  "
                    "0xf800,          8bpp:  0xe0";
        QVERIFY(hint);
        set_text(2, "AB");
        click("Button3");
        QCOMPARE(wire(), (QStringList{
                             "ctrl-out req=0x42 ",
                             "ctrl-out req=0x01 00000000014000f010000000000000000001010000",
                             "ctrl-out req=0x50 ",
                             "ctrl-out req=0x01 000400",
                             "ctrl-out req=0x52 ",
                             "refresh",
                             "bulk-out ep=0x03 4142",
                             "refresh",
                         }));
        QVERIFY(memo("Memo1").contains("\nSet_GTFont_Decoder(32);\n"));
        // Seventeen breaks make eighteen lines, two more than in
        // canvasWithoutColourLinesGivesSixteenLines, where no line mentions a colour.
        QCOMPARE(memo("Memo1").count('\n'), 17);
    }

    void internalPageSendsPartAndBytes_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("bytes");
        QTest::newRow("Zhe in part 5") << 3 << QString::fromUtf8("Ж") << "05"
                                       << "b6";
        // A no-break space is a character of its own, not a blank.
        QTest::newRow("no-break space in part 1") << 0 << QString::fromUtf8("A\u00A0B") << "01"
                                                  << "41a042";
    }

    // The list index is not the part number: index 3 stands for part 5 and index 0 for part 1, and
    // the request carries the part.
    void internalPageSendsPartAndBytes() {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(QString, block);
        QFETCH(QString, bytes);
        list(2)->setCurrentIndex(item);
        set_text(1, text);
        // QTextEdit's toPlainText() turns a no-break space into a plain blank. Text taken that way
        // would go out as 412042, so the second row holds only if the form reads the field's
        // characters unconverted.
        click("Button1");
        const QStringList w = wire();
        // Entries 0 to 2 are the requests before the part is chosen. The four compared here run
        // from the part's block to the text bytes.
        QCOMPARE(w.mid(3, 4), (QStringList{"ctrl-out req=0x01 " + block, "ctrl-out req=0x51 ",
                                           "refresh", "bulk-out ep=0x03 " + bytes}));
        QCOMPARE(memo("Memo2").split('\n').size(), 6);
    }

    // Codes from 17 up map to the item 8 lower, so 17 gives 9 and 30 gives 22. Code 12 is taken as
    // an index as it stands, and 31 matches no item, which leaves the list without a selection.
    void formShowTakesTheSnapshot_data() {
        QTest::addColumn<int>("charset_code");
        QTest::addColumn<int>("item");
        QTest::newRow("ASCII") << 4 << 4;
        QTest::newRow("ISO-8859-1") << 17 << 9;
        QTest::newRow("ISO-8859-16") << 30 << 22;
        QTest::newRow("code 12 reads as an index") << 12 << 12;
        QTest::newRow("no item") << 31 << -1;
    }

    void formShowTakesTheSnapshot() {
        QFETCH(int, charset_code);
        QFETCH(int, item);
        // A reference, so the assignments below change the context's own snapshot, from which
        // FormShow() fills the fields.
        ControllerSnapshot& s = board_.context.snapshot;
        s.gt_charset_code = charset_code;
        s.character_height_code = 2;
        s.cgrom_charset_code = 3;
        s.gt_rom_code = 7;  // no such ROM
        s.gt_width_code = 2;
        s.active_window_x = -1;
        s.active_window_height = 99;
        s.canvas_depth_code = 2;
        s.foreground_colour = 0xFF;
        form_->FormShow();
        QCOMPARE(list(6)->currentIndex(), item);
        QCOMPARE(list(1)->currentText(), QString("32"));
        QCOMPARE(list(2)->currentText(), QString("5"));
        QCOMPARE(list(5)->currentIndex(), -1);
        QCOMPARE(list(7)->currentText(), QString("10b"));
        // The stored -1 is shown as an unsigned 32-bit number. Edit7 and Edit10 both take the
        // window's x, just as Edit9 and Edit16 both take its height.
        QCOMPARE(edit(7)->text(), QString("4294967295"));
        QCOMPARE(edit(10)->text(), QString("4294967295"));
        QCOMPARE(edit(9)->text(), QString("99"));
        QCOMPARE(edit(16)->text(), QString("99"));
        QCOMPARE(edit(1)->text(), QString("0x0000FF"));
    }

    void emptyTextSendsNoBulkAndKeepsTheListing() {
        set_text(2, "A");
        click("Button3");
        const QString listing = memo("Memo1");
        // Drains the first click's traffic, so the count below covers the second click alone.
        wire();
        set_text(2, "");
        // A field changes between the clicks, so an equal memo means that the second click left
        // the listing alone and did not just write the same one again.
        edit(7)->setText("5");
        click("Button3");
        const QStringList w = wire();
        // Five requests and one refresh: the settings still go out, and only the bulk transfer and
        // the refresh after it are missing.
        QCOMPARE(w.size(), 6);
        QCOMPARE(w.last(), QString("refresh"));
        QCOMPARE(memo("Memo1"), listing);
    }

    void separatorAndNoSelectionSendNoText_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("block");
        QTest::newRow("separator") << 8 << "000800";
        QTest::newRow("no selection") << -1 << "00ff00";
    }

    // The settings are sent even when the set has no encoding, with 08 for the separator and ff
    // for no selection in the middle byte of the block. The missing encoding then stops the text:
    // no bulk transfer, a warning, and an empty listing.
    void separatorAndNoSelectionSendNoText() {
        QFETCH(int, item);
        QFETCH(QString, block);
        list(6)->setCurrentIndex(item);
        set_text(2, "AB");
        click("Button3");
        const QStringList w = wire();
        QCOMPARE(w.size(), 6);
        QCOMPARE(w[3], "ctrl-out req=0x01 " + block);
        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QVERIFY(prompts().last_text().contains("character set"));
        QCOMPARE(memo("Memo1"), QString());
    }

    void listWithoutSelectionStopsBeforeAnyRequest_data() {
        QTest::addColumn<int>("combo");
        QTest::addColumn<bool>("internal");
        QTest::newRow("height") << 1 << false;
        QTest::newRow("part") << 2 << true;
        QTest::newRow("width enlargement") << 3 << false;
        QTest::newRow("height enlargement") << 4 << true;
    }

    // Unlike the character set list, which sends ff when nothing is selected, these four lists
    // must have a selection. They are read before the first request, so the board sees nothing at
    // all.
    void listWithoutSelectionStopsBeforeAnyRequest() {
        QFETCH(int, combo);
        QFETCH(bool, internal);
        list(combo)->setCurrentIndex(-1);
        set_text(internal ? 1 : 2, "A");
        click(internal ? "Button1" : "Button3");
        QCOMPARE(wire(), QStringList{});
        QCOMPARE(prompts().last_text(), QString("List index out of bounds (-1)"));
    }

    // The foreground field is converted and stored before the background field is read. The
    // failure on "zz" stops the sending but does not undo the stored 0x1234.
    void colourStoredBeforeAFailureStays() {
        edit(1)->setText("0x1234");
        edit(2)->setText("zz");
        click("Button3");
        QCOMPARE(wire(), QStringList{});
        QCOMPARE(board_.context.snapshot.foreground_colour, 0x1234);
        QCOMPARE(prompts().last_text(), QString("'zz' is not a valid integer value"));
    }

    void canvasWithoutColourLinesGivesSixteenLines() {
        // Set on the board and not in the snapshot, so the click itself has to read the depth back
        // before it writes the listing.
        board().set_reg(0x5E, 3);  // a depth code with no pixel format
        set_text(2, "A");
        click("Button3");
        const QStringList lines = memo("Memo1").split('\n');
        QCOMPARE(lines.size(), 16);
        QVERIFY(!memo("Memo1").contains("color"));
    }

    void spinFieldsClampWhenLeft_data() {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::newRow("gap past the top") << "CSpinEdit1"
                                          << "40" << 31;
        QTest::newRow("gap hex") << "CSpinEdit1"
                                 << "0x1f" << 31;
        QTest::newRow("spacing past the top") << "CSpinEdit2"
                                              << "99" << 63;
        QTest::newRow("spacing in range") << "CSpinEdit2"
                                          << "12" << 12;
        QTest::newRow("not a number") << "CSpinEdit1"
                                      << "x" << 0;
        QTest::newRow("blank") << "CSpinEdit2"
                               << "" << 0;
    }

    // The limits are 31 for CSpinEdit1 and 63 for CSpinEdit2, applied when the focus leaves.
    // "0x1f" is read as hexadecimal 31, and text that is no number, or none at all, becomes 0.
    void spinFieldsClampWhenLeft() {
        QFETCH(QString, spin);
        QFETCH(QString, typed);
        QFETCH(int, value);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        auto* box = find<QSpinBox>(spin);
        // A starting value that no row expects, so a box that ignored the typing cannot pass.
        box->setValue(5);
        box->setFocus();
        auto* line = box->findChild<QLineEdit*>();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, typed);
        edit(1)->setFocus();  // leave
        QCOMPARE(box->value(), value);
        QCOMPARE(line->text(), QString::number(value));
    }

    // The letter g and the minus sign never reach the line, so "1g-2" leaves "12". The x has to
    // pass the filter, because hexadecimal input needs it.
    void spinKeyFilterDropsOtherCharacters() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        auto* box = find<QSpinBox>("CSpinEdit1");
        box->setFocus();
        auto* line = box->findChild<QLineEdit*>();
        line->selectAll();
        QTest::keyClicks(line, "1g-2");
        QCOMPARE(line->text(), QString("12"));
    }

    void enterWritesNoLineBreak() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        auto* field = find<QTextEdit>("RichEdit2");
        field->setFocus();
        QTest::keyClicks(field, "ab");
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "c");
        QCOMPARE(field->toPlainText(), QString("abc"));
    }

    // Cut needs the selection made just before it. It empties the field, so two pastes give
    // "hello" twice in a row: the first leaves the cursor behind its text and selects nothing.
    void popupMenuActsOnTheField() {
        auto* field = find<QTextEdit>("RichEdit1");
        field->setPlainText("hello");
        form_->SelectAll1Click();
        form_->Cut1Click();
        QCOMPARE(field->toPlainText(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("hello"));
        form_->Paste1Click();
        form_->Paste1Click();
        QCOMPARE(field->toPlainText(), QString("hellohello"));
        // The other page's menu works on its own field.
        find<QTextEdit>("RichEdit2")->setPlainText("x");
        form_->SelectAll2Click();
        form_->Copy2Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("x"));
        QCOMPARE(field->toPlainText(), QString("hellohello"));
        auto* menu = form_->findChild<QMenu*>("PopupMenu2");
        QVERIFY(menu);
        QStringList captions;
        for (QAction* a : menu->actions()) captions << a->text();
        QCOMPARE(captions, (QStringList{"Copy", "Cut", "Paste", "Select All"}));
    }

    // What lands in display RAM: glyphs at the cursor in the chosen colours.
    void panelShowsInternalHello() {
        edit(10)->setText("100");
        edit(11)->setText("50");
        edit(1)->setText("0xF800");
        edit(2)->setText("0x001F");
        set_text(1, "Hello");
        click("Button1");
        int x = 100;
        for (QChar c : QString("Hello")) {
            Expect_Glyph(char32_t(c.unicode()), x, 50, 16, 0xF800, 0x001F);
            // Each of these glyphs is 8 pixels wide at height 16, so five of them move the cursor
            // from 100 to 140.
            x += 8;
        }
        QCOMPARE(board_.context.snapshot.text_cursor_x, 140);
        // The panel shows the canvas: a set pixel of the "H" in red, a clear
        // one in blue.
        const sim::PanelImage panel = sim::Compose_Panel(board());
        const sim::Glyph& h = sim::Unifont_Glyph(U'H');
        // Follows column 1 of the "H", at panel x 101. The 16-bit colours 0xF800 and 0x001F come
        // out of the panel as 0xFF0000 and 0x0000FF.
        for (int y = 0; y < 16; ++y)
            QCOMPARE(panel.rgb[size_t((50 + y) * panel.width + 100 + 1)],
                     h.pixel(1, y) ? 0xFF0000u : 0x0000FFu);
    }

    // A 16-pixel-wide glyph grows to 16 * 24 / 16 = 24 pixels at this height, so the second
    // character starts at 8 + 24 = 32.
    void panelShowsCjkFromTheFontRomAtHeight24() {
        list(1)->setCurrentIndex(1);  // 24
        list(6)->setCurrentIndex(0);  // GB2312
        edit(7)->setText("8");
        edit(14)->setText("4");
        edit(1)->setText("0x07E0");
        set_text(2, QString::fromUtf8("中文"));
        click("Button3");
        Expect_Glyph(U'\u4e2d', 8, 4, 24, 0x07E0, 0x0000);
        Expect_Glyph(U'\u6587', 32, 4, 24, 0x07E0, 0x0000);
    }

    // The area under the glyph is filled with 0x1234 first, straight in display RAM. With the box
    // checked only the glyph's set pixels may change; a clear pixel that lost 0x1234 would mean
    // the background was painted.
    void chromaKeyingLeavesTheBackground() {
        const sim::Picture canvas = board().canvas();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                board().put_pixel(canvas, board().active_window(), x, y, 0x1234);
        find<QCheckBox>("CheckBox2")->setChecked(true);
        edit(1)->setText("0xFFFF");
        set_text(1, "A");
        click("Button1");
        const sim::Glyph& g = sim::Unifont_Glyph(U'A');
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                QCOMPARE(board().get_pixel(canvas, x, y), g.pixel(x, y) ? 0xFFFFu : 0x1234u);
    }

    void lookAsAUserWould() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QString dir = qEnvironmentVariable("ZQ_SCREENSHOT_DIR");
        // Pictures are saved only when the variable names a directory; otherwise this part does
        // nothing.
        if (!dir.isEmpty()) {
            auto* pages = find<QTabWidget>("PageControl1");
            for (int i = 0; i < 2; ++i) {
                pages->setCurrentIndex(i);
                form_->grab().save(QString("%1/text_form_%2.png").arg(dir).arg(i + 1));
            }
        }
        // Tab walks the font ROM page's fields in reading order.
        find<QTabWidget>("PageControl1")->setCurrentIndex(1);
        form_->activateWindow();
        // Tab moves the focus only in an active window, so the walk has to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        edit(7)->setFocus();
        const QString order[] = {"Edit14", "Edit15", "Edit16", "RichEdit2", "Button3"};
        // RichEdit2 is part of the walk, so Tab must leave the text field and not type a tab
        // character into it.
        for (const QString& next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
    }

private:
    // Compares one glyph in display RAM with the Unifont bitmap scaled to the given height. Each
    // screen pixel is mapped back to a source pixel by integer division: at height 24, columns 0
    // and 1 read source column 0, column 2 reads 1, and columns 3 and 4 read 2.
    void Expect_Glyph(char32_t c, int x0, int y0, int height, uint32_t fg, uint32_t bg) {
        const sim::Glyph& g = sim::Unifont_Glyph(c);
        const sim::Picture canvas = board().canvas();
        const int w = g.width * height / 16;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < w; ++x) {
                const bool set = g.pixel(x * 16 / height, y * 16 / height);
                // A failed QCOMPARE returns from this helper only; the calling test is marked as
                // failed but goes on to its next statement.
                QCOMPARE(board().get_pixel(canvas, x0 + x, y0 + y), set ? fg : bg);
            }
    }
};

QTEST_MAIN(TextFormTest)
#include "text_form_uitest.moc"
