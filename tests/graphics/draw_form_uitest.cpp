// The drawing window against a simulated board: what the fields put on the
// wire, what the listing says, and what stops a run.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <map>
#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "fields/toolkit_messages.h"
#include "graphics/draw_block.h"
#include "graphics/draw_form.h"
#include "graphics/draw_sketch.h"
#include "state/snapshot.h"
#include "tests/app/window_test_board.h"
#include "tests/graphics/page_defaults.h"

using namespace zq;

using test::Hex;

// QtTest runs the private slots as cases: initTestCase once, init and cleanup around each case,
// and a slot ending in _data supplies the rows for the case of the same name. The helpers above
// the slots are not run as cases. The board and the prompts outlive a single case, while the
// window does not.
class DrawFormTest : public QObject {
    Q_OBJECT

private:
    test::WindowTestBoard board_;
    QColorDialog colour_dialog_;
    // Declared last so that it is destroyed first: the window is built on the context inside
    // board_, which also points at colour_dialog_.
    std::unique_ptr<TDrawForm1> form_;

    sim::SimulatedBoard& board() { return board_.board(); }
    // Looks the field up by object name across all pages, shown or not. The result is null if no
    // such field exists.
    QLineEdit* edit(int n) { return form_->findChild<QLineEdit*>(QString("Edit%1").arg(n)); }
    QPushButton* button(const QString& name) { return form_->findChild<QPushButton*>(name); }
    QString memo() { return form_->findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
    void choose_fill(bool fill) {
        // The bool doubles as the list index: false gives 0, "Non fill", and true gives 1.
        form_->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(fill);
    }
    // Taken before a click, this count is also the index at which the next command will appear in
    // the log.
    size_t executed() { return board().executed.size(); }

private slots:
    void initTestCase() {
        QVERIFY(board_.Connect());
        // The context gets a pointer to a dialog owned by this test, so it stays valid for each
        // window made later.
        board_.context.colour_dialog = &colour_dialog_;
    }

    // A reset board, a fresh snapshot and a newly created window for each case.
    void init() {
        // The reset has to come before the window is shown, because showing fills the window and
        // colour fields from the board's state.
        board_.Reset();
        form_ = std::make_unique<TDrawForm1>(board_.context);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    // Destroying the window here drops typed text and the listing, so no case sees those of the
    // one before.
    void cleanup() { form_.reset(); }

    void opensOnCircleSquareWithTheBoardsWindowAndColour() {
        QCOMPARE(form_->windowTitle(), QString("Draw Function"));
        auto* pages = form_->findChild<QTabWidget*>("PageControl1");
        QCOMPARE(pages->tabText(pages->currentIndex()), QString("Circle Square"));
        QCOMPARE(pages->currentWidget()->objectName(), QString("TabSheet10"));
        QCOMPARE(edit(1)->text(), QString("0"));
        QCOMPARE(edit(3)->text(), QString("1024"));
        QCOMPARE(edit(4)->text(), QString("768"));
        QCOMPARE(edit(9)->text(), QString("0xFFFF"));  // white on a 16 bpp canvas
        QCOMPARE(form_->findChild<QComboBox*>("ComboBox1")->currentText(), QString("Non fill"));
        // The page in view shows its sketch.
        const QPixmap shown = form_->findChild<QLabel*>("Image10")->pixmap();
        // Tabs and sketches count from 0 and the object names from 1, so Image10 holds sketch 9.
        // Bringing the pixmap to RGB32 keeps a different native pixel format from failing the
        // comparison.
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_RGB32), draw::Draw_Sketch(9));
    }

    // Each page's Run button draws its own figure from the page's fields, the
    // window fields and the fill list, and lists it; the fill alternates so
    // both choices reach the block. What each figure's block and listing
    // hold is the builder's test; here only that the window hands the
    // builder the right figure and values.
    void eachRunButtonDrawsItsFigure() {
        // Typing colour zero matches the 0 given to Page_Defaults below, and its text "0x00" is
        // what the listing has to repeat.
        edit(9)->setText("0x00");
        bool fill = true;
        for (const draw::FigureInfo& info : draw::Figures()) {
            // Flipped before use, so the first figure is drawn unfilled, the second filled, and so
            // on.
            fill = !fill;
            choose_fill(fill);
            const size_t before = executed();

            QTest::mouseClick(button(QString("Button%1").arg(info.run_button)), Qt::LeftButton);

            const draw::DrawValues values = test::Page_Defaults(info.figure, 0);
            // Lay_Block writes through a bare pointer, so the vector gets its full size first and
            // is then cut to the length returned.
            std::vector<uint8_t> block(size_t(info.block_length));
            block.resize(size_t(draw::Lay_Block(info.figure, fill, values, block.data())));
            QCOMPARE(Hex(board_.sent_block), Hex(block));
            // The draw request, then the refresh's identity and register reads.
            QVERIFY(executed() > before);
            // The draw request must be the first command after the click, so it sits at the index
            // noted before it; the refresh may add any number after it.
            QCOMPARE(board().executed[before].code, 0x65);
            QCOMPARE(board().executed[before].block_length, int(block.size()));
            const auto listing = draw::Listing(info.figure, fill, values, "0x00");
            // Comparing the whole memo also shows that a run replaces the earlier listing instead
            // of adding to it.
            QCOMPARE(memo(),
                     QString::fromStdString(listing[0] + "\n" + listing[1] + "\n" + listing[2]));
            QCOMPARE(prompts().message_count(), 0);
        }
    }

    // The offset counts bytes in the block. Fields 5, 6 and 7 are the first three points of the
    // line, at bytes 12, 14 and 16; field 1 is the window x at byte 1 and field 9 the colour at
    // byte 9. 70000 keeps its low 16 bits, 70000 - 65536 = 4464 = 0x1170, while the listing prints
    // it whole.
    void numbersAsTypedAndAsSent_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("listing");
        QTest::newRow("hex in a page field") << 5 << "0x10" << 12 << "0010"
                                             << "Draw_Line(0x00,16,100,250,250);";
        QTest::newRow("past 16 bits") << 6 << "70000" << 14 << "1170"
                                      << "Draw_Line(0x00,100,70000,250,250);";
        QTest::newRow("all ones in a page field") << 7 << "0xFFFFFFFF" << 16 << "ffff"
                                                  << "Draw_Line(0x00,100,100,-1,250);";
        QTest::newRow("all ones in the window") << 1 << "0xFFFFFFFF" << 1 << "ffff"
                                                << "Active_Window_XY(4294967295,0);";
        QTest::newRow("colour as typed") << 9 << "0x1ffffff" << 9 << "ffffff"
                                         << "Draw_Line(0x1ffffff,100,100,250,250);";
    }

    void numbersAsTypedAndAsSent() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(QString, bytes);
        QFETCH(QString, listing);
        // Set before the field under test, so that the colour row can overwrite it.
        edit(9)->setText("0x00");
        edit(field)->setText(text);
        // The Line figure's button is clicked without changing page first, although the window
        // opened on Circle Square.
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        // Two hex digits stand for one byte, so byte 12 starts at character 24.
        QCOMPARE(Hex(board_.sent_block).mid(offset * 2, bytes.size()), bytes);
        // The expected line is the first of the listing for the window row and the last for the
        // others, hence a search instead of a fixed position.
        QVERIFY2(memo().split('\n').contains(listing), qPrintable(memo()));
    }

    void circleSquareCornersAreChecked() {
        // A good run first, so that there is a listing which the refused run could wrongly
        // replace.
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        const QString listing = memo();
        const size_t before = executed();
        // Field 47 is the end x. The start is 100 and the radius 25, so the width of 50 is not
        // above 2*25 + 1 = 51 and the run is refused.
        edit(47)->setText("150");

        QTest::mouseClick(button("Button19"), Qt::LeftButton);

        QCOMPARE(prompts().last_caption(), QString("Error!!"));
        QCOMPARE(prompts().last_text(),
                 QString::fromUtf8("(End point X \u2013 Start point X) must large than (2*major "
                                   "radius + 1) and (End point Y \u2013 Start point Y) must large "
                                   "than (2*minor radius + 1)"));
        QCOMPARE(executed(), before);
        QCOMPARE(memo(), listing);

        // The width is now 52, just above 51. The refused run sent nothing, so the index in before
        // still marks the next command.
        edit(47)->setText("152");
        const int messages = prompts().message_count();
        QTest::mouseClick(button("Button19"), Qt::LeftButton);
        QCOMPARE(prompts().message_count(), messages);
        QCOMPARE(board().executed[before].code, 0x65);
        // 1 + 8 + 3 bytes and six points of two bytes.
        QCOMPARE(board().executed[before].block_length, 24);
        QVERIFY(memo().endsWith("Draw_Circle_Square(0xFFFF,100,100,152,200,25,25);"));
    }

    // The stored colour shows how far a run got: fields are read window first, then colour, then
    // page, and the colour is stored before the page fields are read. An x passes the key filter,
    // so a user can type text such as "12x", and only the run rejects it.
    void fieldThatFailsStopsTheRun_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored_colour");  // foreground_colour afterwards
        // The window fields come before the colour, which stays as it was.
        QTest::newRow("window field") << 1 << "12x" << 0xFFFF;
        QTest::newRow("lone prefix in the colour") << 9 << "0x" << 0xFFFF;
        // A page field fails after the colour was stored.
        QTest::newRow("page field") << 8 << "1x2" << 0x1234;
        // Setting the text does not move the focus, so the rule that turns a blank into 0 on
        // leaving the field does not run, and the empty text reaches the conversion.
        QTest::newRow("emptied page field") << 6 << "" << 0x1234;
    }

    void fieldThatFailsStopsTheRun() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(int, stored_colour);
        // The good run leaves a listing to compare with and the default colour 0xFFFF in the
        // snapshot, which differs from the 0x1234 typed next.
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        const QString listing = memo();
        const size_t before = executed();
        const int messages = prompts().message_count();
        // Typed before the bad text, so in the colour row "0x" replaces it and 0x1234 is never
        // read.
        edit(9)->setText("0x1234");
        edit(field)->setText(text);

        QTest::mouseClick(button("Button2"), Qt::LeftButton);

        // Exactly one message: the run stops at the first bad field. The count is relative because
        // earlier rows have already raised messages.
        QCOMPARE(prompts().message_count(), messages + 1);
        QCOMPARE(prompts().last_caption(), QString(kApplicationTitle));
        QCOMPARE(prompts().last_text(), QString("'%1' is not a valid integer value").arg(text));
        QCOMPARE(executed(), before);
        QCOMPARE(memo(), listing);
        QCOMPARE(board_.context.snapshot.foreground_colour, stored_colour);
        QCOMPARE(edit(field)->text(), text);  // the field is left for the user to mend
    }

    void showingAgainRefillsFromTheBoard() {
        edit(1)->setText("10");
        edit(2)->setText("20");
        edit(3)->setText("300");
        edit(4)->setText("200");
        edit(9)->setText("0x07e0");
        // The run sends the window and the colour to the board; without it, showing the window
        // again would bring back the old values.
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        // The figure went into the canvas at canvas coordinates, in the window.
        QCOMPARE(board().get_pixel(board().canvas(), 100, 100), 0x07E0u);
        // The window covers y from 20 to 219, so the line's end at y = 250 is clipped although x =
        // 250 lies inside.
        QCOMPARE(board().get_pixel(board().canvas(), 250, 250), 0u);  // below the window

        form_->hide();
        // Typed but not run, so these values must be lost when the window is shown again.
        edit(1)->setText("999");
        edit(9)->setText("0x1");
        form_->show();

        QCOMPARE(edit(1)->text(), QString("10"));
        QCOMPARE(edit(2)->text(), QString("20"));
        QCOMPARE(edit(3)->text(), QString("300"));
        QCOMPARE(edit(4)->text(), QString("200"));
        // The refill formats the colour afresh, so the typed 0x07e0 comes back in capitals.
        QCOMPARE(edit(9)->text(), QString("0x07E0"));
        QCOMPARE(edit(5)->text(), QString("100"));  // page fields survive hiding
    }

    void everyFieldTakesHexKeysAndResetsWhenBlank() {
        // A sample of window, colour and page fields. Edit2 is left out because the loop moves the
        // focus there to leave the field under test.
        for (int n : {1, 4, 9, 5, 50}) {
            QLineEdit* field = edit(n);
            QVERIFY2(field, qPrintable(QString("Edit%1").arg(n)));
            field->setText("1");
            field->setFocus();
            QTest::keyClicks(field, "g-. xF");
            // The filter looks at single keys, not at the whole text: g, minus, point and blank
            // are dropped, while x and F stay even though "1xF" is not a number.
            QCOMPARE(field->text(), QString("1xF"));
            field->clear();
            QTest::keyClicks(field, "  ");  // blanks are filtered; the field stays empty
            // Moving the focus away is what triggers the reset to 0.
            edit(2)->setFocus();
            QCOMPARE(field->text(), QString("0"));
        }
    }

    void tabMovesOnAndRunsTheExitRuleOfTheFieldLeft() {
        // Select all, type 5, Tab, type 7: the 7 lands in the next field.
        edit(1)->setFocus();
        // Without the selection the 5 would be added to the existing 0 instead of replacing it.
        edit(1)->selectAll();
        QTest::keyClicks(edit(1), "5");
        QTest::keyClick(edit(1), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit(2));
        // Sent to whichever widget has the focus, not to Edit2 by name, so the key arrives where a
        // user's would.
        QTest::keyClicks(QApplication::focusWidget(), "7");
        QTest::mouseClick(button("Button19"), Qt::LeftButton);
        // Skips the code byte and reads four bytes, the window x and y: 0005 and 0007.
        QCOMPARE(Hex(board_.sent_block).mid(2, 8), QString("00050007"));
    }

    void tabWalksTheFieldsInLayoutOrderRunningEachExitRuleOnce() {
        // Every field of the current page and the top rows, blanked; each
        // change of text to "0" counts one run of the blank reset.
        const auto page_fields = draw::Info(draw::Figure::CircleSquare).shape_fields();
        // The order a user should meet: the window fields, the colour, then the page's own fields
        // in the order of the figure's table.
        QStringList expected = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit9"};
        for (const draw::ShapeField& f : page_fields) expected << QString("Edit%1").arg(f.edit);
        std::map<QString, int> resets;
        for (const QString& name : expected) {
            QLineEdit* field = form_->findChild<QLineEdit*>(name);
            field->clear();
            connect(field, &QLineEdit::textChanged, this, [&resets, name](const QString& text) {
                if (text == "0") ++resets[name];
            });
        }
        edit(1)->setFocus();
        QStringList visited;
        // The limit ends the walk if the focus never returns to Edit1, so a broken tab order fails
        // the comparison below instead of looping for ever.
        for (int step = 0; step < 40; ++step) {
            // Buttons, lists and tabs also take the focus; the cast gives null for them, and they
            // are passed over without being recorded.
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            // On the first step the focus is still on Edit1 with nothing visited, hence the check
            // that the list is not empty. Stopping on the return means the last field has been
            // left too.
            if (field && !visited.isEmpty() && field == edit(1)) break;
            if (field) visited << field->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
        // A field whose rule did not run has no entry, and the lookup then gives 0, which fails
        // the comparison.
        for (const QString& name : expected) QCOMPARE(resets[name], 1);

        // Shift+Tab goes back the same way.
        QTest::keyClick(edit(1), Qt::Key_Tab);
        QTest::keyClick(edit(2), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), edit(1));
    }

    void paletteToolFillsTheColourInTheCanvasFormat() {
        // The answer must be queued before the click, because the click asks for the colour while
        // it is being handled.
        prompts().Queue_Colour(QColor(255, 0, 0));
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        // With 16 bits per pixel red has the top five bits: 255 becomes 31, and 31 shifted left by
        // 11 is 0xF800.
        QCOMPARE(edit(9)->text(), QString("0xF800"));
        QCOMPARE(button("BitBtn1")->toolTip(), QString("Palette Tool"));

        prompts().Queue_Colour(std::nullopt);  // cancelled
        QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
        QCOMPARE(edit(9)->text(), QString("0xF800"));
    }

    void eachPageDrawsItsSketchWhenShown() {
        auto* pages = form_->findChild<QTabWidget*>("PageControl1");
        for (int i = 0; i < draw::kFigureCount; ++i) {
            // The pixmap is read only after its page has been made current, since a page draws its
            // sketch when shown.
            pages->setCurrentIndex(i);
            auto* image = form_->findChild<QLabel*>(QString("Image%1").arg(i + 1));
            QVERIFY(image);
            QCOMPARE(image->size(), QSize(350, 350));
            QCOMPARE(image->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                     draw::Draw_Sketch(i));
        }
        // For a person to look at: the whole window as it is drawn.
        const QByteArray dir = qgetenv("ZQ_GRAB_DIR");
        // With the variable unset or empty no pictures are written, and the test does not depend
        // on them.
        if (!dir.isEmpty()) {
            for (int i : {9, 0, 4}) {
                pages->setCurrentIndex(i);
                // Page indexes become numbers from 1, so page 9 is saved as draw_form_10.png.
                form_->grab().save(QString("%1/draw_form_%2.png").arg(QString(dir)).arg(i + 1));
            }
        }
    }
};

// Creates the QApplication before the test object, which is needed because the class holds a
// QColorDialog as a member. The moc file is included after it because the Q_OBJECT class is
// defined in this source file, not in a header.
QTEST_MAIN(DrawFormTest)
#include "draw_form_uitest.moc"
