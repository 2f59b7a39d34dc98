// The field rules bound to real line edits: typed characters through the
// key filters, exit rules on losing the focus, and the conversion message.
#include <QApplication>
#include <QColorDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "ui/prompts.h"
#include "fields/value_field.h"

using namespace zq;

// Binds filters and exit rules to QLineEdit widgets, feeds them simulated keys and focus events,
// and compares the text left in the field. Messages and colour choices go through the shared
// prompts() object, which in scripted mode records the last message and takes queued colours
// instead of waiting for a person. That object outlives each test, so message checks compare
// against a count taken just before the action. A slot ending in _data supplies the rows for the
// slot of the same name, which Qt Test runs once per row.
class ValueFieldTest : public QObject {
    Q_OBJECT

    static void Type(QLineEdit* e, const QString& text) {
        e->setFocus();
        // Moves the cursor behind the existing text without selecting it, so the keys append: "12"
        // and a typed "x" give "12x". With a selection the first key would replace the text.
        e->end(false);
        QTest::keyClicks(e, text);
    }
    static void Leave(QLineEdit* e, Qt::FocusReason reason = Qt::TabFocusReason) {
        // The event is sent directly and handled before sendEvent returns, so no window has to be
        // shown and the caller can choose the reason that the field sees.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(e, &out);
    }

private slots:
    // Qt Test runs this before each test function and each data row, so scripted mode is back on
    // even after a test that switched it off and failed halfway.
    void init() { prompts().Set_Scripted(true); }

    void typedCharactersGoThroughTheFilter_data() {
        // The filter travels as an int, a type Qt's data tables already know, and is cast back to
        // KeyFilter in the test. Values in a row must follow the order of these columns.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("hex drops g - blank .") << int(KeyFilter::Hex) << "1"
                                               << "g- ."
                                               << "1";
        QTest::newRow("hex keeps digits, a-f, x") << int(KeyFilter::Hex) << ""
                                                  << "0xFfa9"
                                                  << "0xFfa9";
        // The filter judges single characters, not the number they form, so an x behind digits
        // gets through. Read_Field is what rejects "12x" later.
        QTest::newRow("hex x after digits") << int(KeyFilter::Hex) << "12"
                                            << "x"
                                            << "12x";
        // Of the six keys only 1, 2 and 3 survive; a refused key is skipped without stopping those
        // after it.
        QTest::newRow("decimal drops letters") << int(KeyFilter::Decimal) << ""
                                               << "1a2x3-"
                                               << "123";
        QTest::newRow("decimal point keeps .") << int(KeyFilter::DecimalPoint) << ""
                                               << "12.5e"
                                               << "12.5";
    }
    void typedCharactersGoThroughTheFilter() {
        QFETCH(int, filter);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QLineEdit edit;
        Bind_Value_Field(&edit, KeyFilter(filter), ExitRule::BlankReset);
        edit.setText(start);
        Type(&edit, typed);
        QCOMPARE(edit.text(), result);
    }

    // Backspace reaches the field as a key event like the digits do, so a filter that passed
    // digits alone would make typing errors impossible to delete.
    void backspaceStillWorks() {
        QLineEdit edit;
        Bind_Value_Field(&edit, KeyFilter::Decimal, ExitRule::BlankReset);
        edit.setText("123");
        edit.setFocus();
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString("12"));
    }

    // Tab is not among the characters the Hex filter allows, yet it must still move the focus. The
    // binding therefore cannot simply swallow every key that the filter refuses.
    void tabMovesOnFromAFilteredField() {
        QWidget window;
        // The window owns both edits, and their creation order sets the tab order that the test
        // relies on.
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        Bind_Value_Field(first, KeyFilter::Hex, ExitRule::BlankReset);
        window.show();
        window.activateWindow();
        // Activation is asynchronous and focusWidget() reports the focus of the active window, so
        // the test has to wait before sending Tab.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClick(second, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), first);
    }

    void programTextIsNeverFiltered() {
        QLineEdit edit;
        Bind_Value_Field(&edit, KeyFilter::Decimal, ExitRule::BlankReset);
        // setText raises no key events, so the x and g stay even in a decimal field. Code that
        // fills a field must supply the right text itself.
        edit.setText("0x1g");
        QCOMPARE(edit.text(), QString("0x1g"));
    }

    void exitRulesOnLeaving_data() {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // An empty message column means that the rule must repair the text silently.
        QTest::addColumn<QString>("message");
        QTest::newRow("blank reset empty") << int(ExitRule::BlankReset) << ""
                                           << "0"
                                           << "";
        QTest::newRow("blank reset blanks") << int(ExitRule::BlankReset) << "   "
                                            << "0"
                                            << "";
        // Only blank text is reset; "1x2" stays as it is, so that a later conversion can still
        // report what was typed.
        QTest::newRow("blank reset keeps 1x2") << int(ExitRule::BlankReset) << "1x2"
                                               << "1x2"
                                               << "";
        // 1026 leaves 2 when divided by 4, so it drops to 1024. Rounding goes down, not to the
        // nearest multiple: 3 becomes 0.
        QTest::newRow("round 1026") << int(ExitRule::MultipleOf4) << "1026"
                                    << "1024"
                                    << "";
        QTest::newRow("round 3") << int(ExitRule::MultipleOf4) << "3"
                                 << "0"
                                 << "";
        QTest::newRow("round 1024") << int(ExitRule::MultipleOf4) << "1024"
                                    << "1024"
                                    << "";
        QTest::newRow("div4 blank") << int(ExitRule::DivisibleBy4Check) << ""
                                    << "0"
                                    << "";
        // This rule does not round: 6 leaves 2, so the field goes to 0 and the user is told.
        QTest::newRow("div4 6") << int(ExitRule::DivisibleBy4Check) << "6"
                                << "0"
                                << "The input values must be divisible by 4.";
        QTest::newRow("width blank") << int(ExitRule::WidthRangeCheck) << " "
                                     << "8188"
                                     << "";
        // 8192 is divisible by 4, so only the range check can object here. The next row does the
        // opposite: 1022 is in range but leaves 2, and the field becomes 8188 rather than 1020.
        QTest::newRow("width 8192") << int(ExitRule::WidthRangeCheck) << "8192"
                                    << "8188"
                                    << "The input values must be between 0 and 8188.";
        QTest::newRow("width 1022") << int(ExitRule::WidthRangeCheck) << "1022"
                                    << "8188"
                                    << "The input values must be divisible by 4.";
        QTest::newRow("width 8188") << int(ExitRule::WidthRangeCheck) << "8188"
                                    << "8188"
                                    << "";
    }
    void exitRulesOnLeaving() {
        QFETCH(int, rule);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QLineEdit edit;
        Bind_Value_Field(&edit, KeyFilter::Decimal, ExitRule(rule));
        edit.setText(text);
        // Earlier rows may have added messages, so only the difference counts: none for a silent
        // repair, exactly one for a warning.
        const int before = prompts().message_count();
        Leave(&edit);
        QCOMPARE(edit.text(), result);
        if (message.isEmpty()) {
            QCOMPARE(prompts().message_count(), before);
        } else {
            QCOMPARE(prompts().message_count(), before + 1);
            QCOMPARE(prompts().last_caption(), QString("Warning!!"));
            QCOMPARE(prompts().last_text(), message);
        }
    }

    void focusToAPopUpMenuOrAnotherWindowIsNoLeaving() {
        // Emptied, then the pop-up menu opened to paste: the field must stay
        // empty. Another window in front: no range message over it.
        struct Case {
            ExitRule rule;
            const char* text;
            Qt::FocusReason reason;
            const char* result;
        };
        // The first two reasons must leave the text alone, even 8192, which is out of range. The
        // last two count as leaving, so the blank field becomes "0".
        const Case cases[] = {
            {ExitRule::BlankReset, "", Qt::PopupFocusReason, ""},
            {ExitRule::WidthRangeCheck, "8192", Qt::ActiveWindowFocusReason, "8192"},
            {ExitRule::BlankReset, "", Qt::MouseFocusReason, "0"},
            {ExitRule::BlankReset, "", Qt::OtherFocusReason, "0"},
        };
        for (const Case& c : cases) {
            QLineEdit edit;
            Bind_Value_Field(&edit, KeyFilter::Decimal, c.rule);
            edit.setText(c.text);
            const int before = prompts().message_count();
            Leave(&edit, c.reason);
            QCOMPARE(edit.text(), QString(c.result));
            QCOMPARE(prompts().message_count(), before);
        }
    }

    void conversionFailureShowsItsMessageAndLeavesTheField() {
        QLineEdit edit;
        Bind_Value_Field(&edit, KeyFilter::Hex, ExitRule::BlankReset);
        edit.setText("12");
        Type(&edit, "x");
        // The failed read returns no value, shows the message and keeps the text, so the user can
        // correct it. Callers have to check for the empty optional.
        QCOMPARE(Read_Field(&edit), std::optional<int32_t>());
        QCOMPARE(prompts().last_caption(), QString("ZQ5198/99 AP"));
        QCOMPARE(prompts().last_text(), QString("'12x' is not a valid integer value"));
        QCOMPARE(edit.text(), QString("12x"));
        edit.setText("0x10");
        QCOMPARE(Read_Field(&edit), std::optional<int32_t>(16));
    }

    void paletteToolFillsByDepthOrLeavesTheField() {
        QColorDialog dialog;
        QLineEdit edit;
        edit.setText("0x00");
        // The queued colour stands in for the person's choice in the Palette_Tool call that
        // follows.
        prompts().Queue_Colour(QColor(255, 0, 0));
        Palette_Tool(&edit, dialog, 1);
        // Full red fills the top five of 16 bits, giving 0xF800. At depth 0 it fills the top three
        // of 8 bits, giving 0xE0.
        QCOMPARE(edit.text(), QString("0xF800"));
        prompts().Queue_Colour(QColor(255, 0, 0));
        Palette_Tool(&edit, dialog, 0);
        QCOMPARE(edit.text(), QString("0xE0"));
        prompts().Queue_Colour(QColor(255, 0, 0));
        // Depth 3 has no colour format, so the field keeps its text although a colour was picked.
        Palette_Tool(&edit, dialog, 3);
        QCOMPARE(edit.text(), QString("0xE0"));
        prompts().Queue_Colour(std::nullopt);  // cancelled
        Palette_Tool(&edit, dialog, 2);
        QCOMPARE(edit.text(), QString("0xE0"));
        // The one dialog remembers the last colour picked.
        QCOMPARE(dialog.currentColor(), QColor(255, 0, 0));
    }

    void cancelledDialogOpensNextTimeOnTheLastColourPicked() {
        // A person browses to blue, then cancels: the next Palette Tool
        // opens on the red picked before, not on the blue left behind.
        prompts().Set_Scripted(false);
        QColorDialog dialog;
        dialog.setCurrentColor(QColor(255, 0, 0));
        // The call below blocks while the dialog is open, so the person's actions are scheduled
        // first. A zero timer fires once the dialog's event loop runs; tied to the dialog, it is
        // dropped if the dialog is destroyed.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.setCurrentColor(QColor(0, 0, 255));
            dialog.reject();
        });
        QLineEdit edit;
        edit.setText("0x00");
        Palette_Tool(&edit, dialog, 2);
        // Restored before the comparisons, because a failing QCOMPARE returns from the function at
        // once.
        prompts().Set_Scripted(true);
        QCOMPARE(edit.text(), QString("0x00"));
        QCOMPARE(dialog.currentColor(), QColor(255, 0, 0));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include has to follow because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ValueFieldTest)
#include "value_field_uitest.moc"
