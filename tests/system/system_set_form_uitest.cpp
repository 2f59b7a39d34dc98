// The settings window as a user drives it: each step's "Set", the status
// squares, the register labels, the snapshot writes, the field rules and
// saving the routine.
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "ui/context.h"
#include "ui/prompts.h"
#include "system/settings_record.h"
#include "system/step_status_bar.h"
#include "system/system_set_form.h"

using zq::prompts;

namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// Opened without text mode, so line ends reach the comparison unchanged; a file that cannot be
// opened reads as empty.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, once per
// row where a matching _data slot exists. Every test so gets a new window, but the settings record
// and the prompts are shared by the whole process and have to be set up again by hand.
class SystemSetFormTest : public QObject {
    Q_OBJECT

private:
    // The window writes its results into this snapshot, which tests read back after a click.
    zq::Context context_;  // what the window is handed
    zq::TSystemSetForm1* form = nullptr;

    // Finds a control by object name and type. A miss ends the whole run through qFatal, so
    // callers can use the result without a null check.
    template <class T>
    T* get(const char* name) {
        T* w = form->findChild<T*>(name);
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QLabel* label(int n) { return get<QLabel>(qPrintable(QString("Label%1").arg(n))); }
    QLineEdit* edit(int n) { return get<QLineEdit>(qPrintable(QString("Edit%1").arg(n))); }
    // Runs the button's slots before it returns, whichever page is in front; a disabled button
    // ignores it.
    void click(const char* button) { get<QPushButton>(button)->click(); }
    zq::StepStatusBar* bar() { return get<zq::StepStatusBar>("StatusBar1"); }
    // Green or red as the eye takes it; the shade follows the colour scheme.
    static QColor colour(QLabel* l) {
        // Equal red and green give the raw colour back, which matches neither verdict and so shows
        // up in the failed comparison.
        const QColor c = l->palette().color(QPalette::WindowText);
        return c.green() > c.red() ? kGreen : c.red() > c.green() ? kRed : c;
    }

    // Presses Set for steps 1 to 6 in that order; the button numbers do not follow the steps. The
    // save button, Button4, is enabled once all six are done.
    void Set_All_Steps() {
        for (const char* b : {"Button2", "Button1", "Button6", "Button7", "Button9", "Button8"})
            click(b);
    }
    QList<bool> squares() {
        QList<bool> s;
        for (int i = 0; i < 6; ++i) s << bar()->square_green(i);
        return s;
    }

private slots:
    // Clears the shared state before the window is built, so that it starts without an earlier
    // test's results. Scripted prompts record messages and take queued answers instead of waiting
    // for a user. Tests that need the message count compare it with one taken beforehand.
    void init() {
        zq::system_settings() = {};
        context_.snapshot = {};
        prompts().Set_Scripted(true);
        form = new zq::TSystemSetForm1(context_);
        form->show();
    }
    void cleanup() {
        delete form;
        form = nullptr;
    }

    void opensOnTheTimingPage() {
        QCOMPARE(form->windowTitle(), QString("System Setting"));
        auto* pages = get<QTabWidget>("PageControl1");
        QStringList titles;
        for (int i = 0; i < pages->count(); ++i) titles << pages->tabText(i);
        QCOMPARE(titles,
                 QStringList({"Step1 : PLL", "Step2 : SDRAM", "Setp3 : LCD-1", "Setp4 : LCD-2",
                              "Step5 : MPU I/F", "Step6 : RAM Configuration", "Finish"}));
        QCOMPARE(pages->tabText(pages->currentIndex()), QString("Setp4 : LCD-2"));
        QVERIFY(!get<QPushButton>("Button4")->isEnabled());
        QCOMPARE(squares(), QList<bool>(6, false));
        QCOMPARE(bar()->square_colour(0), QColor(Qt::red));
        // Step 5 is fixed: its lists show the choice but cannot change it.
        QVERIFY(!get<QComboBox>("ComboBox14")->isEnabled());
        QVERIFY(!get<QComboBox>("ComboBox15")->isEnabled());
    }

    void pllDefaults() {
        click("Button2");
        // Each clock gives two registers: k doubled, then N = 2^k x clock / crystal - 1. For 65
        // MHz from 10 MHz k is 3, so 0x06 and 8 x 65 / 10 - 1 = 51, 0x33; for 130 MHz k is 2, so
        // 0x04 and again 51.
        const QStringList expected = {"0x06", "0x33", "0x04", "0x33", "0x04", "0x33"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(label(11 + i)->text(), expected[i]);
            QCOMPARE(colour(label(11 + i)), kGreen);
        }
        QVERIFY(form->step_done()[0]);
        QVERIFY(bar()->square_green(0));
        QCOMPARE(zq::system_settings().pll_regs,
                 (std::array<uint8_t, 6>{0x06, 0x33, 0x04, 0x33, 0x04, 0x33}));
    }

    void pllCrystal12Scan33() {
        // Index 2 is 12 MHz: k = 4 gives 0x08, and 16 x 33 / 12 - 1 = 43 gives 0x2B.
        get<QComboBox>("ComboBox1")->setCurrentIndex(2);
        edit(1)->setText("33");
        click("Button2");
        QCOMPARE(label(11)->text(), QString("0x08"));
        QCOMPARE(label(12)->text(), QString("0x2B"));
    }

    void pllInvalidClockKeepsTheOldRecord() {
        click("Button2");
        const int before = prompts().message_count();
        // A number, but too low for any divider, so it is an invalid setting and not a bad text.
        edit(1)->setText("0.5");
        click("Button2");
        QCOMPARE(label(11)->text(), QString("Invalid value"));
        QCOMPARE(label(12)->text(), QString("Invalid value"));
        QCOMPARE(colour(label(11)), kRed);
        QCOMPARE(label(13)->text(), QString("0x04"));  // the other clocks still show
        QCOMPARE(prompts().message_count(), before + 1);
        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QCOMPARE(prompts().last_text(), QString("Please enter the correct settings."));
        // A failed Set takes back the step's earlier success, while the record keeps the registers
        // of the last good Set.
        QVERIFY(!form->step_done()[0]);
        QVERIFY(!bar()->square_green(0));
        QCOMPARE(zq::system_settings().pll_regs[0], uint8_t{0x06});
    }

    void pllBlankClockIsInvalid() {
        // setText moves no focus, so the rule that turns a blank clock into "0" on leaving does
        // not run and Set sees the blanks.
        edit(3)->setText("   ");
        click("Button2");
        QCOMPARE(label(15)->text(), QString("Invalid value"));
        QCOMPARE(label(16)->text(), QString("Invalid value"));
        QCOMPARE(prompts().last_text(), QString("Please enter the correct settings."));
    }

    void pllFieldsTypedWithTabBetweenThem() {
        form->activateWindow();
        // Keyboard focus needs the active window and a visible page, hence this wait and the
        // switch to step 1.
        QVERIFY(QTest::qWaitForWindowActive(form));
        get<QTabWidget>("PageControl1")->setCurrentIndex(0);  // Step 1
        edit(1)->setFocus();
        edit(1)->selectAll();
        QTest::keyClicks(edit(1), "33");
        QTest::keyClick(edit(1), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit(2));
        QTest::keyClicks(edit(2), "100");  // Tab selected the old text: replaced
        QTest::keyClick(edit(2), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit(3));
        QTest::keyClick(edit(3), Qt::Key_Backspace);
        QTest::keyClick(edit(3), Qt::Key_Backtab);  // leaves it blank: reset to "0"
        QCOMPARE(QApplication::focusWidget(), edit(2));
        QCOMPARE(edit(1)->text(), QString("33"));
        QCOMPARE(edit(2)->text(), QString("100"));
        QCOMPARE(edit(3)->text(), QString("0"));
        click("Button2");
        QVERIFY(label(11)->text().startsWith("0x"));
        QVERIFY(label(13)->text().startsWith("0x"));
        // The reset "0" converts, but no divider can bring it into range.
        QCOMPARE(label(15)->text(), QString("Invalid value"));
    }

    void pllNumberTooLargeIsInvalidAsInStepTwo() {
        // 1e40 fits a double, so there is no conversion message; the clock is just out of range.
        edit(2)->setText("1e40");
        click("Button2");
        QCOMPARE(label(13)->text(), QString("Invalid value"));
        QCOMPARE(label(14)->text(), QString("Invalid value"));
        QCOMPARE(prompts().last_text(), QString("Please enter the correct settings."));
    }

    void pllTextThatIsNotANumber_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("crystal") << "ComboBox1"
                                 << "12MHz";
        QTest::newRow("scan") << "Edit1"
                              << "6,5";
        QTest::newRow("system") << "Edit3"
                                << "1x2";
    }
    void pllTextThatIsNotANumber() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        click("Button2");  // recorded once, so the failure must leave it so
        if (control == "ComboBox1")
            get<QComboBox>("ComboBox1")->setEditText(text);
        else
            get<QLineEdit>(qPrintable(control))->setText(text);
        // A text that does not convert stops the step before it changes anything shown: the labels
        // and the step's done mark stay, and the caption differs from the "Warning!!" of an
        // invalid setting.
        const QString shown = label(12)->text();
        click("Button2");
        QCOMPARE(prompts().last_caption(), QString("ZQ5198/99 AP"));
        QCOMPARE(prompts().last_text(),
                 QString("'%1' is not a valid floating point value").arg(text));
        QCOMPARE(label(12)->text(), shown);
        QVERIFY(form->step_done()[0]);
    }

    void typedCrystalIsUsedButNotAddedToTheList() {
        auto* box = get<QComboBox>("ComboBox1");
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        get<QTabWidget>("PageControl1")->setCurrentIndex(0);  // Step 1
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "13.5");
        // Return in an editable combo box adds the text to the list by default; the list below
        // must still have its four entries.
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        QCOMPARE(items, QStringList({"10", "11.0592", "12", "14.318"}));
        QCOMPARE(box->currentText(), QString("13.5"));
        click("Button2");  // 8 x 65 / 13.5 - 1 = 37.5: k = 3, N = 37
        QCOMPARE(label(11)->text(), QString("0x06"));
        QCOMPARE(label(12)->text(), QString("0x25"));
    }

    void crystalChangeResetsOnlyTheLabels() {
        click("Button2");
        get<QComboBox>("ComboBox1")->setCurrentIndex(1);
        for (int n = 11; n <= 16; ++n) {
            // The underscore replaces values computed for the old crystal; the record and the
            // square still hold the last Set.
            QCOMPARE(label(n)->text(), QString("_"));
            QCOMPARE(colour(label(n)), kGreen);
        }
        QVERIFY(bar()->square_green(0));
        QCOMPARE(zq::system_settings().pll_regs[1], uint8_t{0x33});
    }

    void sdramDefaultsAndTheTypedMemoryClock() {
        click("Button1");
        const QStringList expected = {"0x32", "0x03", "0xF7", "0x03", "0x01"};
        for (int i = 0; i < 5; ++i) QCOMPARE(label(28 + i)->text(), expected[i]);
        QVERIFY(bar()->square_green(1));

        get<QComboBox>("ComboBox3")->setCurrentIndex(0);
        edit(2)->setText("133");  // Step 1 need not be set again
        click("Button1");
        // With 2048 rows the count is 64 x 133 x 1000 / 2048 = 4156, 0x103C: the low byte goes to
        // Label30 and only the next four bits to Label31, so 0x00.
        QCOMPARE(label(30)->text(), QString("0x3C"));
        QCOMPARE(label(31)->text(), QString("0x00"));
        QCOMPARE(zq::system_settings().sdram_regs[2], uint8_t{0x3C});
    }

    void sdramEmptyPeriod() {
        click("Button1");
        edit(4)->setText("");
        click("Button1");
        for (int n = 28; n <= 32; ++n) {
            QCOMPARE(label(n)->text(), QString("Invalid value"));
            QCOMPARE(colour(label(n)), kRed);
        }
        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QVERIFY(!bar()->square_green(1));

        edit(4)->setText(" ");  // not empty: a number that fails
        click("Button1");
        QCOMPARE(prompts().last_text(), QString("' ' is not a valid floating point value"));
    }

    void polarityAndHostChoices() {
        get<QComboBox>("ComboBox8")->setCurrentIndex(1);
        get<QComboBox>("ComboBox12")->setCurrentIndex(5);
        click("Button6");
        click("Button9");
        const auto& r = zq::system_settings();
        // ComboBox8 is entry 2 and ComboBox12 entry 6; the other entries are the window's
        // defaults.
        QCOMPARE(r.signal_choices, (std::array<uint8_t, 8>{1, 0, 1, 0, 0, 0, 5, 0}));
        // Step 5's lists are disabled, so these are the choices the window starts with.
        QCOMPARE(int(r.host_bus_choice), 1);
        QCOMPARE(int(r.data_format_choice), 3);
        QCOMPARE(squares(), QList<bool>({false, false, true, false, true, false}));
    }

    void timingSetsThePanelSize() {
        get<QSpinBox>("CSpinEdit1")->setValue(800);
        get<QSpinBox>("CSpinEdit5")->setValue(480);
        auto* hst = get<QSpinBox>("CSpinEdit3");
        hst->stepBy(1);
        QCOMPARE(hst->value(), 128);
        click("Button7");
        QCOMPARE(context_.snapshot.panel_width, 800);
        QCOMPARE(context_.snapshot.panel_height, 480);
        // CSpinEdit1, 3 and 5 are entries 0, 2 and 4; the others are defaults.
        QCOMPARE(zq::system_settings().timing,
                 (std::array<int32_t, 8>{800, 80, 128, 120, 480, 18, 10, 10}));
        QVERIFY(bar()->square_green(3));
    }

    void memoryLayoutGoesIntoTheSnapshot() {
        edit(9)->setText("1024");
        get<QComboBox>("ComboBox17")->setCurrentIndex(2);
        click("Button8");
        QCOMPARE(context_.snapshot.main_window_x, 1024);
        QCOMPARE(context_.snapshot.canvas_depth_code, 2);
        QCOMPARE(context_.snapshot.active_window_height, 768);
        QVERIFY(bar()->square_green(5));
    }

    void memoryLayoutStopsAtATextThatIsNotAnInteger() {
        edit(11)->setText("12x");
        click("Button8");
        QCOMPARE(prompts().last_caption(), QString("ZQ5198/99 AP"));
        QCOMPARE(prompts().last_text(), QString("'12x' is not a valid integer value"));
        QVERIFY(!bar()->square_green(5));
    }

    // Each result is the field's default text plus the accepted keys: "65" with ".5" gives "65.5",
    // while refused keys are dropped.
    void fieldKeyFilters_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("clock takes a point") << 1 << ".5"
                                             << "65.5";
        QTest::newRow("clock refuses letters") << 1 << "ax-"
                                               << "65";
        QTest::newRow("period takes a point") << 4 << ".5"
                                              << "64.5";
        QTest::newRow("address refuses a point") << 5 << ".4"
                                                 << "04";
        // The x is dropped and the 0 kept, giving 10240; the limit of 8188 is applied on leaving,
        // not while typing.
        QTest::newRow("width refuses hex") << 13 << "x0"
                                           << "10240";
    }
    void fieldKeyFilters() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QLineEdit* e = edit(field);
        e->setCursorPosition(e->text().size());
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), result);
    }

    // "after" is the text once focus has left; an empty "message" means that no message may
    // appear.
    void fieldExitRules_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message");
        QTest::newRow("clock blank") << 2 << " "
                                     << "0"
                                     << "";
        // An empty period has to survive leaving the field, because Set reports it.
        QTest::newRow("period blank stays") << 4 << ""
                                            << ""
                                            << "";
        // 6 is not rounded to 4 or 8 but replaced by 0.
        QTest::newRow("address not by 4") << 5 << "6"
                                          << "0"
                                          << "The input values must be divisible by 4.";
        QTest::newRow("main address blank") << 6 << ""
                                            << "0"
                                            << "";
        QTest::newRow("window x blank") << 7 << ""
                                        << "0"
                                        << "";
        QTest::newRow("width blank") << 13 << ""
                                     << "8188"
                                     << "";
        // 8192 is divisible by 4, so only the range rule can reject it; 8188 = 4 x 2047 is the
        // largest value passing both.
        QTest::newRow("width too large") << 14 << "8192"
                                         << "8188"
                                         << "The input values must be between 0 and 8188.";
        QTest::newRow("width not by 4") << 13 << "1022"
                                        << "8188"
                                        << "The input values must be divisible by 4.";
    }
    void fieldExitRules() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(QString, message);
        const int before = prompts().message_count();
        edit(field)->setText(text);
        // Sending the event directly runs the exit rule without real focus or an active window.
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(edit(field), &leave);
        QCOMPARE(edit(field)->text(), after);
        if (message.isEmpty()) {
            // last_text() may still hold an older message, so silence is proved by the count.
            QCOMPARE(prompts().message_count(), before);
        } else {
            QCOMPARE(prompts().last_caption(), QString("Warning!!"));
            QCOMPARE(prompts().last_text(), message);
        }
    }

    void showingAgainClearsEveryStep() {
        Set_All_Steps();
        QCOMPARE(squares(), QList<bool>(6, true));
        QVERIFY(get<QPushButton>("Button4")->isEnabled());
        // Showing the same window again is what clears the steps; no new window is made.
        form->hide();
        form->show();
        QCOMPARE(squares(), QList<bool>(6, false));
        QVERIFY(!get<QPushButton>("Button4")->isEnabled());
        // The record and the labels stay as they were.
        QCOMPARE(zq::system_settings().pll_regs[0], uint8_t{0x06});
        QCOMPARE(label(28)->text(), QString("0x32"));
    }

    void savesTheDefaultRoutine() {
        QTemporaryDir dir;
        Set_All_Steps();
        // The answer has to be queued before the click, which asks for the file at once. The name
        // has no suffix; the file is written as init.c.
        prompts().Queue_File(zq::Prompts::FileChoice{dir.filePath("init")});
        click("Button4");
        QCOMPARE(Read(dir.filePath("init.c")),
                 Read(ZQ_TEST_DATA "/system/initial_code_defaults.c"));

        // Again over the same file, with a smaller result: nothing of the old remains.
        get<QComboBox>("ComboBox6")->setCurrentIndex(0);
        click("Button6");
        prompts().Queue_File(zq::Prompts::FileChoice{dir.filePath("init.c")});
        click("Button4");
        const QByteArray again = Read(dir.filePath("init.c"));
        QVERIFY(again.contains("  PCLK_Rising();\r\n"));
        // The closing brace is the last byte, so leftovers of the longer first file would show
        // here.
        QVERIFY(again.endsWith("\r\n}"));
        // Hidden files are listed too, so a temporary file left by saving would be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"init.c"});
    }

    void cancelledSaveWritesNothing() {
        QTemporaryDir dir;
        Set_All_Steps();
        const int before = prompts().message_count();
        // An empty answer stands for a cancelled dialog.
        prompts().Queue_File(std::nullopt);
        click("Button4");
        QVERIFY(QDir(dir.path()).isEmpty());
        QCOMPARE(prompts().message_count(), before);
    }

    void failedSaveSaysSoAndLeavesNoFile() {
        QTemporaryDir dir;
        Set_All_Steps();
        // The folder does not exist and saving must not create it, so the file cannot be opened.
        const QString path = dir.filePath("missing/init.c");
        prompts().Queue_File(zq::Prompts::FileChoice{path});
        click("Button4");
        QCOMPARE(prompts().last_caption(), QString("ZQ5198/99 AP"));
        QVERIFY2(prompts().last_text().startsWith(
                     QString("The initial code could not be saved as \"%1\": ").arg(path)),
                 qPrintable(prompts().last_text()));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

// Makes a QApplication, which widgets need. The .moc file follows because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(SystemSetFormTest)
#include "system_set_form_uitest.moc"
