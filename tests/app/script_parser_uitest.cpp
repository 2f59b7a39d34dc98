// The script parser: how a line splits into action, target and argument,
// and which lines are refused (with their line numbers) before anything runs.
#include <QtTest>

#include "app/script_parser.h"

using zq::ScriptAction;

// Feeds script text to the parser and compares the resulting steps, or the refusal, with tables of
// expected values. The good lines are parsed one at a time and checked field by field, while each
// bad line is set among good ones so that the reported line number can be checked too. The later
// tests call the helpers that read an argument further, into key strokes, file answers, list
// choices and colours. Qt Test pairs each slot with the slot of the same name ending in _data and
// runs it once per row, so column names and types must agree between the two. The tests share no
// state and need no particular order.
class ScriptParserTest : public QObject {
    Q_OBJECT

private slots:
    void splits_a_line_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("by_caption");
        QTest::addColumn<QString>("argument");
        // The action travels as an int because its column is declared so; splits_a_line casts the
        // parsed action the same way before comparing.
        auto row = [](const char* name, const char* line, ScriptAction a, const char* form,
                      const char* control, bool by_caption, const QString& argument) {
            QTest::newRow(name) << QString(line) << int(a) << QString(form) << QString(control)
                                << by_caption << argument;
        };
        row("window only", "open TDrawForm1", ScriptAction::Open, "TDrawForm1", "", false, "");
        row("control, no argument", "page TDrawForm1.TabSheet1", ScriptAction::Page, "TDrawForm1",
            "TabSheet1", false, "");
        row("argument after one blank", "set TDrawForm1.Edit5 0x10", ScriptAction::Set,
            "TDrawForm1", "Edit5", false, "0x10");
        // Only the first blank after the target separates. Of the three blanks here one is
        // consumed, and the other two and the trailing one stay in the argument, giving "  12 ".
        row("argument keeps further blanks", "set TDrawForm1.Edit5   12 ", ScriptAction::Set,
            "TDrawForm1", "Edit5", false, "  12 ");
        // A trailing blank with nothing after it is accepted for set and gives the empty argument,
        // so a script can clear a field.
        row("empty argument", "set TDrawForm1.Edit5 ", ScriptAction::Set, "TDrawForm1", "Edit5",
            false, "");
        row("no blank, no argument", "expect TDrawForm1.Edit5", ScriptAction::Expect, "TDrawForm1",
            "Edit5", false, "");
        // The doubled backslash puts two characters, a backslash and an n, into the script line;
        // the expected argument holds one real line feed in their place.
        row("\\n is a line break", "expect TDrawForm1.Memo1 a(0);\\nb(1);", ScriptAction::Expect,
            "TDrawForm1", "Memo1", false, "a(0);\nb(1);");
        row("caption with a blank", "click TStatusForm1.\"Layer 2\"", ScriptAction::Click,
            "TStatusForm1", "Layer 2", true, "");
        // The dot and blank inside the quotes belong to the caption, so neither ends the target;
        // the dot in x.y is plain argument text.
        row("caption then argument", "expect TStatusForm1.\"A. b\" x.y", ScriptAction::Expect,
            "TStatusForm1", "A. b", true, "x.y");
        row("indented", "   type TDrawForm1.Edit5 12x", ScriptAction::Type, "TDrawForm1", "Edit5",
            false, "12x");
        row("state of a window", "expect-state TStatusForm1 hidden", ScriptAction::ExpectState,
            "TStatusForm1", "", false, "hidden");
        row("state of a control", "expect-state TDMAForm1.CheckBox1 checked",
            ScriptAction::ExpectState, "TDMAForm1", "CheckBox1", false, "checked");
        // This action has no target, so everything after its first blank is argument, quotes and
        // slash included, and form and control stay empty.
        row("message caption with a blank",
            "expect-message ZQ5198/99 AP '12x' is not a valid integer value",
            ScriptAction::ExpectMessage, "", "", false,
            "ZQ5198/99 AP '12x' is not a valid integer value");
        row("key name", "key TRAMViewForm1.Edit3 Enter", ScriptAction::Key, "TRAMViewForm1",
            "Edit3", false, "Enter");
        row("sim words", "sim bad-bit 0x1234", ScriptAction::Sim, "", "", false, "bad-bit 0x1234");
        // The carriage return left over when text is split at line feeds must go, or the answer
        // would be "ok\r" and match none of the permitted words.
        row("Windows line end", "answer ok\r", ScriptAction::Answer, "", "", false, "ok");
        row("mouse", "mouse TPIPForm1.Panel1 move 50 30", ScriptAction::Mouse, "TPIPForm1",
            "Panel1", false, "move 50 30");
        // The parser leaves path and filter index together in the argument; File_Answer separates
        // them later.
        row("file path with a blank", "file /tmp/my pic.bmp 2", ScriptAction::File, "", "", false,
            "/tmp/my pic.bmp 2");
    }
    void splits_a_line() {
        QFETCH(QString, line);
        const auto parsed = zq::Parse_Script(line);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        // Checked before steps[0] is read, since indexing an empty list would be undefined.
        QCOMPARE(parsed.steps.size(), size_t(1));
        const auto& step = parsed.steps[0];
        QTEST(int(step.action), "action");
        QTEST(step.form, "form");
        QTEST(step.control, "control");
        QTEST(step.by_caption, "by_caption");
        QTEST(step.argument, "argument");
    }

    void skips_comments_and_blank_lines() {
        const auto parsed = zq::Parse_Script(
            "# set-up\n\n   # indented comment\nopen TDrawForm1\n\t \nclose TDrawForm1\n");
        QVERIFY(parsed.ok());
        QCOMPARE(parsed.steps.size(), size_t(2));
        QCOMPARE(parsed.steps[0].line, 4);
        QCOMPARE(parsed.steps[1].line, 6);
    }

    void refuses_a_bad_line_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        // The script line doubles as the row's name, so a failure shows which line was at fault.
        auto row = [](const char* line, const char* error) {
            QTest::newRow(line) << QString(line) << QString(error);
        };
        row("frobnicate TDrawForm1", "unknown action 'frobnicate'");
        // Action names are case-sensitive: "open" is known, "Open" is not.
        row("Open TDrawForm1", "unknown action 'Open'");
        row("set TDrawForm1", "needs a control");
        row("set", "needs a control");
        row("open TDrawForm1.Edit1", "names a window, not a control");
        row("open", "needs a window class");
        row("click TStatusForm1.\"Layer 2", "no closing quote");
        row("click TStatusForm1.\"\"", "caption is empty");
        row("expect TStatusForm1.\"Cap\"tion", "unexpected 't'");
        row("click TDrawForm1.", "a control name must follow the dot");
        row("leave TDrawForm1.Edit5 now", "takes no argument");
        row("open TDrawForm1 again", "takes no argument");
        row("type TDrawForm1.Edit5", "needs an argument");
        row("choose TDrawForm1.ComboBox1", "needs an argument");
        row("expect-message", "needs an argument");
        row("check TDMAForm1.CheckBox1 2", "takes 1 or 0");
        row("key TDrawForm1.Edit5 Entr", "unknown key 'Entr'");
        // A missing key name is reported as an unknown empty key, not with the "needs an argument"
        // wording that type and choose use.
        row("key TDrawForm1.Edit5", "unknown key ''");
        row("mouse TPIPForm1.Panel1 drag 1 2", "move X Y or click X Y");
        row("mouse TPIPForm1.Panel1 move 1", "move X Y or click X Y");
        row("answer maybe", "ok, cancel, yes or no");
        row("file", "a path and an optional filter index");
        // Filter indexes start at 1, so a final 0 is refused and not taken as part of the path.
        row("file /tmp/a.bmp 0", "a path and an optional filter index");
        row("colour red", "#rrggbb or cancel");
        row("colour #ff00", "#rrggbb or cancel");
        row("wait soon", "takes milliseconds");
        row("wait -5", "takes milliseconds");
        row("expect-state TDrawForm1.Edit5 shiny", "unknown state 'shiny'");
        // A window can be hidden, as in the good rows, but checked applies only to a control.
        row("expect-state TStatusForm1 checked", "name a control");
        row("sim", "needs a command");
    }
    void refuses_a_bad_line() {
        QFETCH(QString, line);
        QFETCH(QString, error);
        // The bad line comes third, after a comment and a good step.
        const auto parsed =
            zq::Parse_Script("# start\nopen TDrawForm1\n" + line + "\nopen TDrawForm1");
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.error_line, 3);
        // Only a fragment of the message is compared, so its remaining wording may change without
        // breaking the row.
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
    }

    // What a key types decides whether a key filter lets it through.
    void key_strokes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Enter types code 13") << "Enter" << int(Qt::Key_Return) << "\r";
        QTest::newRow("Backspace types code 8") << "Backspace" << int(Qt::Key_Backspace) << "\b";
        QTest::newRow("Escape") << "Escape" << int(Qt::Key_Escape) << "\x1b";
        QTest::newRow("arrows type nothing") << "Up" << int(Qt::Key_Up) << "";
        QTest::newRow("Home") << "Home" << int(Qt::Key_Home) << "";
        // Both cases of a letter share one Qt key code; only the text tells x from X.
        QTest::newRow("lower-case letter") << "x" << int(Qt::Key_X) << "x";
        QTest::newRow("upper-case letter") << "X" << int(Qt::Key_X) << "X";
        QTest::newRow("digit") << "7" << int(Qt::Key_7) << "7";
        QTest::newRow("blank is the space bar") << " " << int(Qt::Key_Space) << " ";
    }
    void key_strokes() {
        QFETCH(QString, name);
        const auto stroke = zq::Key_Stroke(name);
        QVERIFY(stroke);
        QTEST(stroke->key, "key");
        QTEST(stroke->text, "text");
    }

    void file_answers_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index");
        QTest::newRow("cancel") << "cancel" << true << "" << 1;
        QTest::newRow("path alone: first filter") << "/tmp/pic.bmp" << false << "/tmp/pic.bmp" << 1;
        // A number standing as the last word is taken as the index and cut from the path along
        // with its blank.
        QTest::newRow("path and index") << "/tmp/pic.bmp 2" << false << "/tmp/pic.bmp" << 2;
        QTest::newRow("blank in the path")
            << "/tmp/my pic.bmp 3" << false << "/tmp/my pic.bmp" << 3;
        // The 2 is not a word of its own, so it stays in the path and the index falls back to 1.
        QTest::newRow("digits inside a name") << "/tmp/2.bmp" << false << "/tmp/2.bmp" << 1;
    }
    void file_answers() {
        QFETCH(QString, argument);
        const auto answer = zq::File_Answer(argument);
        QVERIFY(answer);
        QTEST(answer->cancel, "cancel");
        QTEST(answer->path, "path");
        QTEST(answer->filter_index, "index");
    }

    void choices_and_colours() {
        // The number after # is returned as written, with no shift between counting from 0 and
        // from 1.
        QCOMPARE(zq::Choice_Index("#3"), std::optional<int>(3));
        QCOMPARE(zq::Choice_Index("#x"), std::nullopt);
        QCOMPARE(zq::Choice_Index("3"), std::nullopt);  // an item's text, not an index
        // Three different bytes, FF, 80 and 01, would expose swapped channels, and the value
        // carries no alpha bits.
        QCOMPARE(zq::Colour_Answer("#FF8001")->rgb, 0xFF8001u);
        QVERIFY(zq::Colour_Answer("cancel")->cancel);
    }
};

// No widgets are created, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(ScriptParserTest)
#include "script_parser_uitest.moc"
