// The script parser: how a line splits into action, target and argument,
// and which lines are refused (with their line numbers) before anything runs.
#include <QtTest>

#include "automation/script_parser.h"
#include "automation/sim_syntax.h"

using zq::ScriptAction;

// Most tests here come in pairs: QtTest runs a slot once for each row of the slot with the same
// name plus _data, and the columns are fetched by name. The first group feeds whole lines to
// Parse_Script and looks at the resulting steps or at the error with its line number. The later
// slots call the argument readers Parse_Sim_Command, Key_Stroke, File_Answer, Choice_Index and
// Colour_Answer directly. No state passes between slots, so rows can be added or moved freely.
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
        // The action travels as an int so that its column needs no registered meta type;
        // splits_a_line casts the parsed action the same way. Lines are C strings and so end at a
        // first NUL, which is why lines holding one are built in edge_lines_data instead.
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
        // Three blanks follow the control. The first ends the target, the other two and the
        // trailing one belong to the argument, giving "  12 ".
        row("argument keeps further blanks", "set TDrawForm1.Edit5   12 ", ScriptAction::Set,
            "TDrawForm1", "Edit5", false, "  12 ");
        row("empty argument", "set TDrawForm1.Edit5 ", ScriptAction::Set, "TDrawForm1", "Edit5",
            false, "");
        row("no blank, no argument", "expect TDrawForm1.Edit5", ScriptAction::Expect, "TDrawForm1",
            "Edit5", false, "");
        // The C++ literal \\n puts a backslash and an n into the script line, while the expected
        // argument holds a real line feed.
        row("\\n is a line break", "expect TDrawForm1.Memo1 a(0);\\nb(1);", ScriptAction::Expect,
            "TDrawForm1", "Memo1", false, "a(0);\nb(1);");
        row("caption with a blank", "click TStatusForm1.\"Layer 2\"", ScriptAction::Click,
            "TStatusForm1", "Layer 2", true, "");
        // The dot and the blank inside the quotes belong to the caption, so the target cannot be
        // cut at the first blank or the last dot of the line.
        row("caption then argument", "expect TStatusForm1.\"A. b\" x.y", ScriptAction::Expect,
            "TStatusForm1", "A. b", true, "x.y");
        row("indented", "   type TDrawForm1.Edit5 12x", ScriptAction::Type, "TDrawForm1", "Edit5",
            false, "12x");
        row("state of a window", "expect-state TStatusForm1 hidden", ScriptAction::ExpectState,
            "TStatusForm1", "", false, "hidden");
        row("state of a control", "expect-state TDMAForm1.CheckBox1 checked",
            ScriptAction::ExpectState, "TDMAForm1", "CheckBox1", false, "checked");
        // This action has no target. The first word after it would otherwise pass for a window
        // class, and slashes, quotes and blanks must all arrive as text.
        row("message caption with a blank",
            "expect-message ZQ5198/99 AP '12x' is not a valid integer value",
            ScriptAction::ExpectMessage, "", "", false,
            "ZQ5198/99 AP '12x' is not a valid integer value");
        row("key name", "key TRAMViewForm1.Edit3 Enter", ScriptAction::Key, "TRAMViewForm1",
            "Edit3", false, "Enter");
        row("sim words", "sim bad-bit 0x1234", ScriptAction::Sim, "", "", false, "bad-bit 0x1234");
        // Splitting at line feeds leaves the carriage return of a Windows file on the line. Kept,
        // it would make the word "ok\r", which is none of the four answers allowed.
        row("Windows line end", "answer ok\r", ScriptAction::Answer, "", "", false, "ok");
        row("mouse", "mouse TPIPForm1.Panel1 move 50 30", ScriptAction::Mouse, "TPIPForm1",
            "Panel1", false, "move 50 30");
        // Parse_Script leaves path and index in one piece; File_Answer takes them apart later.
        row("file path with a blank", "file /tmp/my pic.bmp 2", ScriptAction::File, "", "", false,
            "/tmp/my pic.bmp 2");
    }
    void splits_a_line() {
        QFETCH(QString, line);
        const auto parsed = zq::Parse_Script(line);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        // Checked before steps[0] is read: QCOMPARE leaves the slot on failure, so an empty list
        // is never indexed.
        QCOMPARE(parsed.steps.size(), size_t(1));
        const auto& step = parsed.steps[0];
        // QTEST compares with the row's column of that name, and the types must agree exactly,
        // hence the int cast.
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
        // The line itself serves as the row's name, so a failure shows at once which line was
        // accepted. The error is only a fragment of the full message.
        auto row = [](const char* line, const char* error) {
            QTest::newRow(line) << QString(line) << QString(error);
        };
        row("frobnicate TDrawForm1", "unknown action 'frobnicate'");
        // Action names are matched with their case: "open" is known, "Open" is not.
        row("Open TDrawForm1", "unknown action 'Open'");
        row("set TDrawForm1", "needs a control");
        // With no target at all, an action on a control gives the same message as one given only a
        // window, whereas "open" alone asks for a window class.
        row("set", "needs a control");
        row("open TDrawForm1.Edit1", "names a window, not a control");
        row("open", "needs a window class");
        row("click TStatusForm1.\"Layer 2", "no closing quote");
        row("click TStatusForm1.\"\"", "caption is empty");
        // After the closing quote only a blank or the end of the line may follow; the t of "tion"
        // is the first character that breaks this.
        row("expect TStatusForm1.\"Cap\"tion", "unexpected 't'");
        row("click TDrawForm1.", "a control name must follow the dot");
        row("leave TDrawForm1.Edit5 now", "takes no argument");
        row("open TDrawForm1 again", "takes no argument");
        row("check TDMAForm1.CheckBox1 2", "takes 1 or 0");
        row("key TDrawForm1.Edit5 Entr", "unknown key 'Entr'");
        // A missing argument is read as an empty key name, so the message shows a pair of quotes
        // with nothing between them.
        row("key TDrawForm1.Edit5", "unknown key ''");
        row("mouse TPIPForm1.Panel1 drag 1 2", "move X Y or click X Y");
        row("mouse TPIPForm1.Panel1 move 1", "move X Y or click X Y");
        row("answer maybe", "ok, cancel, yes or no");
        row("file", "a path and an optional filter index");
        // Filter indexes count from 1, the value a path alone gets, so 0 names no filter.
        row("file /tmp/a.bmp 0", "a path and an optional filter index");
        row("colour red", "#rrggbb or cancel");
        // Four hex digits are refused because a colour needs two each for red, green and blue.
        row("colour #ff00", "#rrggbb or cancel");
        row("wait soon", "takes milliseconds");
        row("wait -5", "takes milliseconds");
        row("patience long", "'patience' takes milliseconds, found 'long'");
        row("expect-state TDrawForm1.Edit5 shiny", "unknown state 'shiny'");
        // Whether a state fits its target is decided while parsing: checked needs a control and
        // running needs a timer's name, so a window alone is refused before any window is looked
        // up.
        row("expect-state TStatusForm1 checked", "name a control");
        row("expect-state TRAMViewForm1 running", "name its timer");
    }
    void refuses_a_bad_line() {
        QFETCH(QString, line);
        QFETCH(QString, error);
        // The bad line comes third, after a comment and a good step.
        const auto parsed =
            zq::Parse_Script("# start\nopen TDrawForm1\n" + line + "\nopen TDrawForm1");
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.error_line, 3);
        // Compared as a fragment, so the wording around it can change without breaking the rows.
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
    }

    // Lines a hand-written or generated script may hold at its edges: the
    // argument each gives, exactly, or the error that refuses it before the
    // first step.
    void edge_lines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("error");
        // The empty error column is what tells edge_lines that the row must parse; a refused row
        // leaves the argument empty, and that is then not looked at.
        auto gives = [](const char* name, const QString& line, const QString& argument) {
            QTest::newRow(name) << line << argument << QString();
        };
        auto refused = [](const char* name, const QString& line, const char* error) {
            QTest::newRow(name) << line << QString() << QString(error);
        };
        // A NUL inside a C literal would end the string when it is converted, so it is made as a
        // QString and joined in.
        const QString nul(QChar(0));
        gives("type with nothing after the control", "type TDrawForm1.Edit5", "");
        gives("choose an empty item", "choose TDrawForm1.ComboBox1 ", "");
        gives("expect-message with nothing after it", "expect-message", "");
        gives("text keeps its leading blanks", "set TDrawForm1.Edit5   12 ", "  12 ");
        // Of the two blanks only the first separates, so the path is " rel.c" with its leading
        // blank, a legal file name.
        gives("file path starting with a blank", "file  rel.c", " rel.c");
        gives("\\n in a text is a line break", "expect TDrawForm1.Memo1 a;\\nb;", "a;\nb;");
        gives("tab page by its caption", "page TSystemSetForm1.\"Step1 : PLL\"", "");
        gives("control characters in a value are kept", "set TDrawForm1.Edit5 12" + nul + "34\x1b",
              "12" + nul + "34\x1b");
        gives("sim path keeps its blanks", "sim save-panel /tmp/my  panel.png",
              "save-panel /tmp/my  panel.png");
        refused("sim unplug with a word after it", "sim unplug now",
                "'sim unplug' takes no argument, found 'now'");
        refused("sim plug with words after it", "sim plug extra words",
                "'sim plug' takes no argument, found 'extra words'");
        refused("sim with no command", "sim", "'sim' needs a command");
        refused("unknown sim command", "sim frobnicate", "unknown sim command 'frobnicate'");
        refused("unknown fault", "sim fault bogus",
                "'sim fault' takes readback, timeout, erase-hang or none, found 'bogus'");
        refused("fault with no name", "sim fault", "'sim fault' takes readback");
        refused("bad-bit without an address", "sim bad-bit x1234", "takes an address");
        // 0x4000000 is 67,108,864. The number itself reads well; it is refused because the address
        // is held against the size of the simulated flash while parsing.
        refused("bad-bit past the simulated chip", "sim bad-bit 0x4000000",
                "'sim bad-bit': 0x4000000 lies past the end of the simulated flash");
        // 0x80000000 is 2,147,483,648, one more than a signed 32-bit int can hold.
        refused("unplug-after beyond a count", "sim unplug-after 0x80000000", "takes a count");
        refused("erase-ms negative", "sim erase-ms -5", "takes a count");
        refused("save-panel without a file", "sim save-panel",
                "'sim save-panel' needs a file name");
        // System calls take a path as a C string, so a NUL would cut this name down to "p" and
        // another file would be written.
        refused("save-panel path with a NUL", "sim save-panel p" + nul + "q.png", "NUL");
        refused("file path with a NUL", "file p" + nul + "q.bmp", "NUL");
    }
    void edge_lines() {
        QFETCH(QString, line);
        QFETCH(QString, error);
        const auto parsed = zq::Parse_Script("open TDrawForm1\n" + line);
        if (!error.isEmpty()) {
            QVERIFY(!parsed.ok());
            QCOMPARE(parsed.error_line, 2);
            QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
            return;
        }
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QCOMPARE(parsed.steps.size(), size_t(2));
        // The tested line is the second step, after the open that starts the script.
        QTEST(parsed.steps[1].argument, "argument");
    }

    void sim_commands_data() {
        using Kind = zq::SimCommand::Kind;
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("kind");
        // The rows must stream values of exactly the column's type, which is why the numbers carry
        // a u suffix.
        QTest::addColumn<uint>("number");
        QTest::addColumn<QString>("path");
        QTest::newRow("unplug") << "unplug" << int(Kind::Unplug) << 0u << "";
        QTest::newRow("blanks around a word") << "  plug " << int(Kind::Plug) << 0u << "";
        QTest::newRow("hex address") << "bad-bit 0x1234" << int(Kind::BadBit) << 0x1234u << "";
        QTest::newRow("decimal count") << "unplug-after 50" << int(Kind::UnplugAfter) << 50u << "";
        QTest::newRow("erase time") << "erase-ms 100" << int(Kind::EraseMs) << 100u << "";
        // Unlike a command word, a path is not trimmed. Of the two blanks after save-panel one
        // separates; the other and the trailing one stay in the name.
        QTest::newRow("path exactly after one blank")
            << "save-panel  /tmp/a b.png " << int(Kind::SavePanel) << 0u << " /tmp/a b.png ";
    }
    void sim_commands() {
        QFETCH(QString, argument);
        const auto command = zq::Parse_Sim_Command(argument);
        QVERIFY2(command, command.reason().c_str());
        QTEST(int(command->kind), "kind");
        QTEST(uint(command->number), "number");
        QTEST(command->path, "path");
    }

    // What a key types decides whether a key filter lets it through.
    void key_strokes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        // A Delphi-style key filter sees character codes, so Enter has to carry code 13 as its
        // text besides its key code.
        QTest::newRow("Enter types code 13") << "Enter" << int(Qt::Key_Return) << "\r";
        QTest::newRow("Backspace types code 8") << "Backspace" << int(Qt::Key_Backspace) << "\b";
        QTest::newRow("Escape") << "Escape" << int(Qt::Key_Escape) << "\x1b";
        QTest::newRow("arrows type nothing") << "Up" << int(Qt::Key_Up) << "";
        QTest::newRow("Home") << "Home" << int(Qt::Key_Home) << "";
        // Both cases of a letter share one Qt key code, so only the text tells x from X.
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
        // A cancelled dialog has no filter, and the index keeps its default of 1.
        QTest::newRow("cancel") << "cancel" << true << "" << 1;
        QTest::newRow("path alone: first filter") << "/tmp/pic.bmp" << false << "/tmp/pic.bmp" << 1;
        QTest::newRow("path and index") << "/tmp/pic.bmp 2" << false << "/tmp/pic.bmp" << 2;
        QTest::newRow("blank in the path")
            << "/tmp/my pic.bmp 3" << false << "/tmp/my pic.bmp" << 3;
        // Trailing digits count as an index only when a blank or tab stands before them.
        QTest::newRow("digits inside a name") << "/tmp/2.bmp" << false << "/tmp/2.bmp" << 1;
        QTest::newRow("leading blank kept") << " rel.c" << false << " rel.c" << 1;
        // Two blanks stand before the 2. One is the separator and the other stays, so the path is
        // "/tmp/a " with a blank at its end.
        QTest::newRow("only the blank before the index goes")
            << "/tmp/a  2" << false << "/tmp/a " << 2;
        QTest::newRow("a tab before the index") << "/tmp/a\t4" << false << "/tmp/a" << 4;
        // An index needs a path in front of it, so the lone 5 is taken as a file name with the
        // first filter.
        QTest::newRow("a number alone is a path") << "5" << false << "5" << 1;
        // A byte of the name that is not UTF-8, kept as U+DCFF.
        const QString kept = QString("/tmp/img") + QChar(char16_t(0xDCFF)) + ".bin";
        QTest::newRow("a kept byte in the path") << kept + " 2" << false << kept << 2;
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
        QCOMPARE(zq::Choice_Index("#3"), std::optional<int>(3));
        QCOMPARE(zq::Choice_Index("#x"), std::nullopt);
        QCOMPARE(zq::Choice_Index("3"), std::nullopt);  // an item's text, not an index
        // The three channels differ (FF, 80 and 01), so swapped channels would show. Capital hex
        // digits are accepted.
        QCOMPARE(zq::Colour_Answer("#FF8001")->rgb, 0xFF8001u);
        QVERIFY(zq::Colour_Answer("cancel")->cancel);
    }
};

// The parser needs no widgets, so the test runs on a QCoreApplication and no display is required.
QTEST_GUILESS_MAIN(ScriptParserTest)
#include "script_parser_uitest.moc"
