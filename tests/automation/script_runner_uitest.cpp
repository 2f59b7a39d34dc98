// The script runner against a small stand-in window: each action reaches the
// widgets the way the tool's windows rely on (key filters, exit rules,
// handlers), and failures name the script line.
#include <QtTest>

#include <QCheckBox>
#include <QGroupBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/context.h"
#include "ui/prompts.h"
#include "files/name_bytes.h"
#include "automation/script_result.h"
#include "automation/script_runner.h"
#include "automation/sim_syntax.h"
#include "fields/value_field.h"
#include "link/bridge_link.h"
#include "sim/usb_sim.h"

namespace {

// Writes what a mouse event did into a label, so a script can expect it.
class Panel : public QWidget {
public:
    // The label is only borrowed; it must live as long as the panel, which holds because both are
    // children of the same form.
    explicit Panel(QLabel* out) : out_(out) {}

protected:
    void mouseMoveEvent(QMouseEvent* e) override { Show("move", e); }
    void mousePressEvent(QMouseEvent* e) override { Show("press", e); }
    // Appends to what the press wrote, so a click at 5 6 leaves "press 5 6 release 5 6" and one
    // expect line can check both events and their order.
    void mouseReleaseEvent(QMouseEvent* e) override { Show(out_->text() + " release", e); }

private:
    void Show(const QString& what, QMouseEvent* e) {
        // position() gives floating-point values, but whole ones print without a decimal point, so
        // 50.0 appears as "50" just as the scripts expect.
        out_->setText(QString("%1 %2 %3").arg(what).arg(e->position().x()).arg(e->position().y()));
    }
    QLabel* out_;
};

// Counts the focus-out events of the object it is installed on. It returns false so that the
// events still reach the field and its exit rule runs as usual.
class FocusOutCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) ++count;
        return false;
    }
};

// Captures what the runner prints to stderr.
class StderrCapture {
public:
    // Works on file descriptor 2, not on the stream, so that text is caught whichever way it is
    // written. The flush comes first, or text buffered earlier would end up in the captured file.
    // From here until Finish() nothing reaches the real stderr.
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = dup(2);
        dup2(fileno(file_), 2);
    }
    // Ends the capture and returns its text; call it once, since it closes the file. The flush
    // must come before descriptor 2 is put back, or the last buffered text would escape to the
    // real stderr.
    QString Finish() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        // The duplicated descriptor shares its file position with file_, which now stands at the
        // end of what was written, so reading has to start over.
        std::rewind(file_);
        QByteArray text;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, file_)) text.append(buffer, n);
        std::fclose(file_);
        return QString::fromLocal8Bit(text);
    }

private:
    FILE* file_;
    int saved_ = -1;
};

}  // namespace

// The window the scripts act on. Object names play the part of design names, and controls without
// one can be reached only by caption. Handlers write into Label1 and Label2, which lets a script
// check with expect lines that a handler really ran. Many rows depend on the starting values set
// here, such as 5 in Edit1 and 4 in Edit3.
class TTestForm1 : public QWidget {
    Q_OBJECT

public:
    TTestForm1() {
        auto* layout = new QVBoxLayout(this);
        // A null name leaves the control unnamed, for the caption tests. Adding to the layout
        // makes the form the parent, so deleting the form frees everything. It returns a plain
        // QWidget, which is why callers cast back to the type they passed in.
        auto add = [&](QWidget* w, const char* name) {
            if (name) w->setObjectName(name);
            layout->addWidget(w);
            return w;
        };
        auto* edit1 = static_cast<QLineEdit*>(add(new QLineEdit("5"), "Edit1"));
        // The hex filter drops keys such as g and -, and the exit rule turns a blank field into 0.
        // The rows on typing and leaving rest on these two.
        zq::Bind_Value_Field(edit1, zq::KeyFilter::Hex, zq::ExitRule::BlankReset);
        auto* edit2 = static_cast<QLineEdit*>(add(new QLineEdit, "Edit2"));
        auto* label1 = static_cast<QLabel*>(add(new QLabel, "Label1"));
        auto* label2 = static_cast<QLabel*>(add(new QLabel, "Label2"));

        auto* button1 = static_cast<QPushButton*>(add(new QPushButton("&Run"), "Button1"));
        // The running count shows not only that the handler ran but how often: two clicks give
        // "clicked 2".
        connect(button1, &QPushButton::clicked, this,
                [this, label1] { label1->setText(QString("clicked %1").arg(++clicks)); });
        add(new QPushButton("Off"), "Button2")->setEnabled(false);
        auto* button3 = static_cast<QPushButton*>(add(new QPushButton("Later"), "Button3"));
        connect(button3, &QPushButton::clicked, this, [label1] {
            // The label is the timer's context object, so a script that ends before the 50 ms are
            // over can have its form deleted without the callback touching a dead label.
            QTimer::singleShot(50, label1, [label1] { label1->setText("timer"); });
        });
        connect(edit2, &QLineEdit::returnPressed, this, [label1] { label1->setText("entered"); });
        // A single-shot timer of the window's own that runs for 50 ms.
        auto* timer1 = new QTimer(this);
        timer1->setObjectName("Timer1");
        timer1->setSingleShot(true);
        timer1->setInterval(50);
        // start() also has a form taking milliseconds; qOverload<>() picks the one without
        // arguments, which uses the interval of 50 set above.
        connect(button3, &QPushButton::clicked, timer1, qOverload<>(&QTimer::start));

        auto* combo = static_cast<QComboBox*>(add(new QComboBox, "ComboBox1"));
        combo->addItems({"Line", "Fill", "Circle"});
        // Qt sends activated only for a user's choice, not when code sets the current index.
        // Label2 therefore changes only if the runner makes its choice look like the user's.
        connect(combo, &QComboBox::activated, this,
                [label2, combo](int i) { label2->setText(combo->itemText(i)); });

        auto* check = static_cast<QCheckBox*>(add(new QCheckBox("Fill it"), "CheckBox1"));
        // toggled fires only on a change of state, so checking a box that is already checked would
        // leave Label1 alone.
        connect(check, &QCheckBox::toggled, this,
                [label1](bool on) { label1->setText(on ? "on" : "off"); });
        // This button and the next share a parent, and Qt then keeps at most one of them checked.
        // Neither is checked at the start.
        add(new QRadioButton("Layer 1"), "RadioButton1");
        auto* unnamed = static_cast<QRadioButton*>(add(new QRadioButton("Layer 2"), nullptr));
        connect(unnamed, &QRadioButton::clicked, this, [label2] { label2->setText("layer 2"); });

        add(new QPlainTextEdit, "Memo1");
        add(new QSpinBox, "SpinBox1");
        // Moves without a button reach a widget only when it tracks the mouse.
        add(new Panel(label1), "Panel1")->setMouseTracking(true);

        auto* tabs = static_cast<QTabWidget*>(add(new QTabWidget, "PageControl1"));
        auto* page1 = new QWidget;
        page1->setObjectName("TabSheet1");
        tabs->addTab(page1, "First");
        auto* page2 = new QWidget;
        page2->setObjectName("TabSheet2");
        auto* page2_layout = new QVBoxLayout(page2);
        // Sits on the second page, which is hidden at first, so scripts can test a field on a page
        // not shown. Kept in a member so that a test can install an event filter on it.
        edit3 = new QLineEdit("4", page2);
        edit3->setObjectName("Edit3");
        page2_layout->addWidget(edit3);
        zq::Bind_Value_Field(edit3, zq::KeyFilter::Decimal, zq::ExitRule::DivisibleBy4Check);
        tabs->addTab(page2, "Second");
        // A page whose title reappears on it, and one with an accelerator.
        auto* page3 = new QWidget;
        auto* page3_layout = new QVBoxLayout(page3);
        auto* repeat = new QLabel("Third page", page3);
        page3_layout->addWidget(repeat);
        // The & marks the accelerator and is not drawn. A caption in a script leaves it out, while
        // the tab's raw text still has it.
        tabs->addTab(page3, "Third &page");

        auto* group = static_cast<QGroupBox*>(add(new QGroupBox("Options"), nullptr));
        auto* group_layout = new QVBoxLayout(group);
        // Two boxes with the same text, so that a caption can match more than one control and must
        // be refused.
        group_layout->addWidget(new QCheckBox("Twice", group));
        group_layout->addWidget(new QCheckBox("Twice", group));
    }

    int clicks = 0;
    QLineEdit* edit3 = nullptr;
};

// Runs whole scripts through the real ScriptRunner against TTestForm1 and judges them by exit
// code, printed errors and the state of the form. Tests set the fields below before calling Run(),
// which turns them into the runner's hooks. init() gives every row fresh windows and clears
// sim_command_ and refusal_; the other fields keep their value into the tests declared further
// down, so whoever changes one has to mind what follows.
class ScriptRunnerTest : public QObject {
    Q_OBJECT

    TTestForm1* form_ = nullptr;
    QWidget* other_ = nullptr;  // a second window, which takes the activation when shown
    // The last sim command that reached the hook, or empty if none did, which shows that a command
    // was stopped earlier.
    std::optional<zq::SimCommand> sim_command_;
    // When false, Run_Bytes sets neither sim hook, as if the tool ran without the simulated board.
    bool simulated_ = true;
    zq::BridgeSession* session_ = nullptr;  // handed to the runner when set
    int armed_count_ = -1;                  // what the last "sim after-transfers" asked for
    bool fire_armed_ = true;                // the armed line runs at the next event processing
    QString refusal_;                       // why TTestForm1 cannot be opened now

    // Runs a script through the runner with hooks that know only the test
    // window; returns the exit code and what was printed.
    // "%SCRIPT%" in the script stands for the script file's own name.
    int Run(const QString& script, QString* printed = nullptr) {
        // Scripts given as a QString are always valid UTF-8; a test that needs other bytes calls
        // Run_Bytes directly.
        return Run_Bytes(script.toUtf8(), printed);
    }
    // Writes the script to a temporary folder, runs it and returns the runner's exit code, or -1
    // if the file cannot be written. The name test.zqs is fixed because the expected errors begin
    // with it; the folder in front changes with each run and goes away on return.
    int Run_Bytes(QByteArray script, QString* printed = nullptr) {
        QTemporaryDir dir;
        const QString path = dir.filePath("test.zqs");
        // Done on the bytes and before writing, so the script can hold its own path, which is not
        // known until the folder exists.
        script.replace("%SCRIPT%", path.toUtf8());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return -1;
        file.write(script);
        file.close();

        zq::ScriptHooks hooks;
        // A null return means no such window, and the runner reports it as "there is no window".
        // other_ is found too, though the scripts only open it.
        hooks.find_form = [this](const QString& cls) -> QWidget* {
            return cls == "TTestForm1" ? form_ : cls == "TOtherForm1" ? other_ : nullptr;
        };
        // False means that the class has no open action, which is a different error from a window
        // that cannot be found.
        hooks.open_form = [this](const QString& cls) {
            if (cls == "TTestForm1")
                form_->show();
            else if (cls == "TOtherForm1")
                other_->show();
            else
                return false;
            return true;
        };
        // Installed only when a test gives a reason, so all other scripts also cover a runner with
        // no can_open hook.
        if (!refusal_.isEmpty())
            hooks.can_open = [this](const QString& cls) -> zq::Result<> {
                if (cls == "TTestForm1") return zq::Refused(refusal_);
                return {};
            };
        if (simulated_) {
            hooks.sim_command = [this](const zq::SimCommand& command) -> zq::Result<> {
                // Noted before the refusal below, so a test sees the command even when the hook
                // turns it down.
                sim_command_ = command;
                if (command.path.startsWith("/nonexistent/"))
                    return zq::Refused("cannot write " + command.path);
                return {};
            };
            // Stands for the board's transfer count: the armed line runs
            // inside the next event processing, as inside an operation.
            hooks.after_transfers = [this](int transfers, std::function<void()> act) {
                // With nothing to run there is nothing to arm, and armed_count_ keeps the last
                // real request.
                if (!act) return;
                armed_count_ = transfers;
                // With fire_armed_ off, the action is dropped and so never runs, as when too few
                // transfers pass. The form is the timer's context, so a pending action dies with
                // it.
                if (fire_armed_) QTimer::singleShot(0, form_, std::move(act));
            };
        }
        hooks.session = session_;
        // Starts only now and ends right after the run, so the text holds the runner's output and
        // not that of the set-up. No return lies between the two, so stderr is put back every
        // time.
        StderrCapture capture;
        const int rc = zq::ScriptRunner(path, hooks).Run();
        const QString text = capture.Finish();
        if (printed) *printed = text;
        return rc;
    }

    // An empty report: the script printed nothing.
    static bool Printed_As_Expected(const QString& printed, const QString& report) {
        return report.isEmpty() ? printed.isEmpty() : printed.contains(report);
    }

    // Runs the data row's script; its exit code and print must be the row's.
    void Run_Row() {
        QFETCH(QString, script);
        QFETCH(QString, report);
        QString printed;
        const int rc = Run(script, &printed);
        QVERIFY2(Printed_As_Expected(printed, report), qPrintable(printed));
        QTEST(rc, "rc");
    }

private slots:
    // QtTest calls this before each data row, not just each slot, so clicks and texts never carry
    // over from one row to the next.
    void init() {
        form_ = new TTestForm1;
        other_ = new QWidget;
        sim_command_.reset();
        refusal_.clear();
    }
    void cleanup() {
        delete form_;
        delete other_;
    }

    // Each script checks its own outcome with expect lines; the failing rows
    // show that a wrong expectation does not slip through.
    void runs_a_script_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("report");
        auto ok = [](const char* name, const QString& body) {
            QTest::newRow(name) << "open TTestForm1\n" + body << 0 << QString();
        };
        auto fails = [](const char* name, const QString& body, const char* report) {
            QTest::newRow(name) << "open TTestForm1\n" + body << 1 << QString(report);
        };
        // Edit1 starts at 1; of the typed 2g-3x the filter lets through 2, 3 and x, which leaves
        // 123x.
        ok("typing goes through the key filter",
           "set TTestForm1.Edit1 1\ntype TTestForm1.Edit1 2g-3x\nexpect TTestForm1.Edit1 123x\n");
        ok("set bypasses the key filter", "set TTestForm1.Edit1 g!\nexpect TTestForm1.Edit1 g!\n");
        // Of the four blanks after the control the first is the separator and three become the
        // text. Leaving then applies the blank rule, and the field reads 0.
        ok("leaving a blank field resets it",
           "set TTestForm1.Edit1    \nleave TTestForm1.Edit1\nexpect TTestForm1.Edit1 0\n");
        // End changes no text; it brings the field into use, so that typing into Edit2 has a field
        // to leave. The script has no leave line, so the 0 must come from the exit rule running on
        // the way.
        ok("typing into another field leaves the first",
           "set TTestForm1.Edit1 \nkey TTestForm1.Edit1 End\ntype TTestForm1.Edit2 7\n"
           "expect TTestForm1.Edit1 0\n");
        // Qt sends no focus events to widgets of a window that is not active, so moving the focus
        // alone would skip Edit1's exit rule here. The result must be the same as in the row
        // above.
        ok("typing into another field leaves the first, another window active",
           "open TOtherForm1\nset TTestForm1.Edit1 \nkey TTestForm1.Edit1 End\n"
           "type TTestForm1.Edit2 7\nexpect TTestForm1.Edit1 0\n");
        // Typing adds to the text: 5 becomes 512, and Backspace takes the 2 away.
        ok("backspace passes the key filter",
           "type TTestForm1.Edit1 12\nkey TTestForm1.Edit1 Backspace\n"
           "expect TTestForm1.Edit1 51\n");
        ok("Enter reaches the field",
           "key TTestForm1.Edit2 Enter\nexpect TTestForm1.Label1 entered\n");
        // There is no page step, yet the field on the second page can be set and counts as visible
        // afterwards.
        ok("a field on a page not shown",
           "set TTestForm1.Edit3 8\nexpect TTestForm1.Edit3 8\n"
           "expect-state TTestForm1.Edit3 visible\n");
        // Indexes count from 0, so #2 is Circle, the last of three items, and #3 in the row
        // further down is the first one past the end. Label2 proves that the handler ran for both
        // ways of choosing.
        ok("choose by text and by index",
           "choose TTestForm1.ComboBox1 Fill\nexpect TTestForm1.Label2 Fill\n"
           "choose TTestForm1.ComboBox1 #2\nexpect TTestForm1.ComboBox1 Circle\n"
           "expect TTestForm1.Label2 Circle\n");
        fails("choose an item that is not there", "choose TTestForm1.ComboBox1 Square\n",
              "test.zqs:2: there is no item 'Square'");
        fails("choose past the last index", "choose TTestForm1.ComboBox1 #3\n",
              "there is no item #3 among 3");
        ok("click runs the handler",
           "click TTestForm1.Button1\nclick TTestForm1.Button1\n"
           "expect TTestForm1.Label1 clicked 2\n");
        // The last two lines rely on Qt's exclusive radio buttons: checking RadioButton1 clears
        // "Layer 2" without a step of its own.
        ok("a caption finds an unnamed control",
           "click TTestForm1.\"Layer 2\"\nexpect TTestForm1.Label2 layer 2\n"
           "expect-state TTestForm1.\"Layer 2\" checked\n"
           "expect-state TTestForm1.RadioButton1 unchecked\n"
           "check TTestForm1.RadioButton1 1\nexpect-state TTestForm1.\"Layer 2\" unchecked\n");
        ok("a button's caption without its accelerator",
           "click TTestForm1.\"Run\"\nexpect TTestForm1.Label1 clicked 1\n");
        ok("check runs the box's handler",
           "check TTestForm1.CheckBox1 1\nexpect TTestForm1.Label1 on\n"
           "check TTestForm1.CheckBox1 0\nexpect TTestForm1.Label1 off\n"
           "expect-state TTestForm1.CheckBox1 unchecked\n");
        fails("a disabled button", "click TTestForm1.Button2\n", "test.zqs:2: Button2 is disabled");
        ok("page shows a tab page",
           "expect TTestForm1.PageControl1 First\npage TTestForm1.TabSheet2\n"
           "expect TTestForm1.PageControl1 Second\n");
        fails("page of a control that is no page", "page TTestForm1.Edit1\n", "is not a tab page");
        // The backslash-n stands for a line break in set and in expect alike, so two lines are
        // written and two lines are compared.
        ok("memo lines",
           "set TTestForm1.Memo1 a(1);\\nb(2);\nexpect TTestForm1.Memo1 a(1);\\nb(2);\n");
        // The spin box is given the number and not the text: 0x10 is read as hex and shows as 16.
        ok("spin value", "set TTestForm1.SpinBox1 0x10\nexpect TTestForm1.SpinBox1 16\n");
        ok("mouse move and click",
           "mouse TTestForm1.Panel1 move 50 30\nexpect TTestForm1.Label1 move 50 30\n"
           "mouse TTestForm1.Panel1 click 5 6\nexpect TTestForm1.Label1 press 5 6 release 5 6\n");
        // The handler's timer takes 50 ms, so waiting 120 leaves a margin of 70.
        ok("wait lets timers run",
           "click TTestForm1.Button3\nwait 120\nexpect TTestForm1.Label1 timer\n");
        // The 5000 ms are an upper limit, far above the 50 the timer needs, so that a slow machine
        // does not fail the row. The closing lines check that ordinary steps still work under
        // patience.
        ok("patience waits for what is still to come",
           "click TTestForm1.Button3\npatience 5000\nexpect TTestForm1.Label1 timer\n"
           "close TTestForm1\nexpect-state TTestForm1 hidden\n");
        // The report ends with a line feed right after the expected text, so a "still after" note,
        // which belongs to patience only, would fail the row.
        fails("without patience an expectation is judged at once",
              "click TTestForm1.Button3\nexpect TTestForm1.Label1 timer\n",
              "test.zqs:3: TTestForm1.Label1 is \"\", expected \"timer\"\n");
        fails("patience runs out", "patience 100\nexpect-state TTestForm1.Button2 enabled\n",
              "test.zqs:3: TTestForm1.Button2 is not enabled (still after 100 ms)");
        fails(
            "patience 0 judges at once again",
            "patience 5000\npatience 0\nclick TTestForm1.Button3\nexpect TTestForm1.Label1 timer\n",
            "test.zqs:5: TTestForm1.Label1 is \"\", expected \"timer\"\n");
        // Patience is switched on only after the running check, which has to hold at once, within
        // the 50 ms the timer runs. The last line then waits for it to stop.
        ok("a timer is waited on until it stops",
           "expect-state TTestForm1.Timer1 stopped\nclick TTestForm1.Button3\n"
           "expect-state TTestForm1.Timer1 running\npatience 5000\n"
           "expect-state TTestForm1.Timer1 stopped\n");
        fails("a timer that does not stop in time",
              "click TTestForm1.Button3\nexpect-state TTestForm1.Timer1 stopped\n",
              "test.zqs:3: TTestForm1.Timer1 is not stopped\n");
        fails("a timer the window does not have", "expect-state TTestForm1.Timer9 running\n",
              "test.zqs:2: TTestForm1 has no timer Timer9");
        fails("a control has no timer state", "expect-state TTestForm1.Edit1 running\n",
              "TTestForm1 has no timer Edit1");
        ok("window states",
           "expect-state TTestForm1 visible\nexpect-state TTestForm1.Button2 disabled\n"
           "close TTestForm1\nexpect-state TTestForm1 hidden\n");
        fails("an expectation that does not hold", "# comment\n\nexpect TTestForm1.Edit1 6\n",
              "test.zqs:4: TTestForm1.Edit1 is \"5\", expected \"6\"");
        fails("a state that does not hold", "expect-state TTestForm1.Button1 disabled\n",
              "test.zqs:2: TTestForm1.Button1 is not disabled");
        fails("a state that does not apply", "expect-state TTestForm1.Label1 checked\n",
              "TTestForm1.Label1 cannot be checked");
        fails("a memo that differs on its second line",
              "set TTestForm1.Memo1 a(1);\\nb(2);\nexpect TTestForm1.Memo1 a(1);\\nb(3);\n",
              "is \"a(1);\\nb(2);\", expected \"a(1);\\nb(3);\"");
        fails("no such control", "expect TTestForm1.Edit99 x\n",
              "test.zqs:2: there is no control TTestForm1.Edit99");
        fails("no such window", "expect TNoForm1.Edit1 x\n", "there is no window TNoForm1");
        fails("no open action", "open TNoForm1\n", "no open action for TNoForm1");
        // The hook in Run_Bytes refuses every path under /nonexistent/; its reason must be printed
        // behind the script's line number.
        fails("the simulated board refuses, said once", "sim save-panel /nonexistent/p.png\n",
              "test.zqs:2: cannot write /nonexistent/p.png\n");
        fails("a bad sim line stops the script before its first step",
              "click TTestForm1.Button1\nsim unplug now\n",
              "test.zqs:3: 'sim unplug' takes no argument, found 'now'\n");
        // An escaped control character takes exactly two capital hex digits. NUL followed by 34
        // therefore prints as \x0034, which is \x00 and then the plain digits 34.
        fails("control characters in an error line are escaped",
              "set TTestForm1.Edit2 12" + QString(QChar(0)) + "34\nexpect TTestForm1.Edit2 a\x1b\n",
              "TTestForm1.Edit2 is \"12\\x0034\", expected \"a\\x1B\"\n");
        // 6 is not divisible by 4, so the exit rule shows its message and sets the field to 0.
        // expect-message compares the box's caption and text joined by one blank.
        ok("the last message box",
           "set TTestForm1.Edit3 6\nleave TTestForm1.Edit3\nexpect TTestForm1.Edit3 0\n"
           "expect-message Warning!! The input values must be divisible by 4.\n");
        // Only the caption differs from the message really shown, Error!! against Warning!!, so
        // the caption must take part in the comparison.
        fails("another message than the last",
              "set TTestForm1.Edit3 6\nleave TTestForm1.Edit3\n"
              "expect-message Error!! The input values must be divisible by 4.\n",
              "test.zqs:4: the last message is \"Warning!! The input");
    }
    void runs_a_script() { Run_Row(); }

    // The exit rule runs once, whether the field had the real focus (typed
    // into) or only its text was set.
    void leave_delivers_one_focus_out_data() {
        QTest::addColumn<QString>("script");
        QTest::newRow("after set")
            << "open TTestForm1\nset TTestForm1.Edit3 12\nleave TTestForm1.Edit3\n";
        QTest::newRow("after type")
            << "open TTestForm1\ntype TTestForm1.Edit3 2\nleave TTestForm1.Edit3\n";
    }
    // None would mean that the exit rule was skipped, and two would run it twice, showing its
    // message box twice for a bad value. Both values used, 12 and 42 or 24 by typing, matter less
    // here than the count.
    void leave_delivers_one_focus_out() {
        QFETCH(QString, script);
        FocusOutCount count;
        form_->edit3->installEventFilter(&count);
        QCOMPARE(Run(script), 0);
        QCOMPARE(count.count, 1);
    }

    void nothing_runs_before_the_whole_file_parses() {
        QString printed;
        QCOMPARE(Run("open TTestForm1\nclick TTestForm1.Button1\nfrobnicate\n", &printed), 1);
        QVERIFY2(printed.contains("test.zqs:3: unknown action 'frobnicate'"), qPrintable(printed));
        // The first two lines are good, so a runner that parsed as it went would have shown the
        // window and clicked by now.
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->clicks, 0);
    }

    void a_failing_step_stops_the_script() {
        // Edit1 holds 5, so the second line fails and the click on the third must not happen.
        QCOMPARE(Run("open TTestForm1\nexpect TTestForm1.Edit1 6\nclick TTestForm1.Button1\n"), 1);
        QCOMPARE(form_->clicks, 0);
    }

    void sim_gets_the_command() {
        QCOMPARE(Run("sim save-panel /tmp/my  panel.png\n"), 0);
        QVERIFY(sim_command_);
        QCOMPARE(int(sim_command_->kind), int(zq::SimCommand::Kind::SavePanel));
        // The two blanks inside the path must survive the way through parser, runner and hook.
        QCOMPARE(sim_command_->path, QString("/tmp/my  panel.png"));
    }

    // The line after "sim after-transfers" runs from inside what runs; the
    // line after that waits as usual.
    void after_transfers_runs_the_next_line_from_inside() {
        // The hook fires the click from the next event processing, and only then may the expect
        // line run. A click count of 1 shows that the armed line is not run again in its normal
        // place.
        QCOMPARE(Run("open TTestForm1\nsim after-transfers 7\nclick TTestForm1.Button1\n"
                     "expect TTestForm1.Label1 clicked 1\n"),
                 0);
        QCOMPARE(armed_count_, 7);
        QCOMPARE(form_->clicks, 1);
    }

    void after_transfers_failures_name_the_armed_line_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("fires");
        QTest::addColumn<QString>("report");
        QTest::newRow("the armed line fails")
            << "open TTestForm1\nsim after-transfers 1\nclick TTestForm1.Button2\nwait 1\n"
            << true << "test.zqs:3: Button2 is disabled (run from inside the operation)";
        QTest::newRow("too few transfers pass")
            << "open TTestForm1\nsim after-transfers 1\nclick TTestForm1.Button1\n"
            << false << "test.zqs:3: never ran: fewer transfers passed";
        QTest::newRow("nothing after it")
            << "open TTestForm1\nsim after-transfers 1\n"
            << true << "test.zqs:2: 'sim after-transfers' needs a line after it to run";
    }
    void after_transfers_failures_name_the_armed_line() {
        QFETCH(QString, script);
        QFETCH(bool, fires);
        QFETCH(QString, report);
        fire_armed_ = fires;
        QString printed;
        QCOMPARE(Run(script, &printed), 1);
        // init() does not reset this flag, so it is put back here for the tests that follow.
        fire_armed_ = true;
        QVERIFY2(printed.contains(report), qPrintable(printed));
        QCOMPARE(form_->clicks, 0);
    }

    // A click refused during a flash step says what runs. The script line
    // runs as an armed line does: on the GUI thread while the step's thread
    // waits between two transfers.
    void a_refused_click_names_the_running_step() {
        auto usb = zq::sim::SimulatedUsb::With_Board({});
        zq::BridgeLink link(*usb);
        zq::ControllerSnapshot shown;
        zq::BridgeSession session(link, shown);
        session_ = &session;
        QString printed;
        int rc = 0;
        // The step's body runs on the session's own thread. Widgets may be used only on the GUI
        // thread, so the script goes through Run_On_Gui, and the step counts as running all the
        // while. That is what puts "while the flash step Auto runs" into the error.
        session.Run_Step("Auto", nullptr,
                         [&](zq::BridgeLink&) {
                             session.Run_On_Gui([&] {
                                 rc = Run("open TTestForm1\nclick TTestForm1.Button2\n", &printed);
                             });
                         },
                         {});
        // rc and printed are filled by reference from within the step, so they may be read only
        // once it has ended.
        session.Wait_Idle();
        // Cleared before the checks, which can leave the slot early: the session is a local
        // object, and a later Run() would otherwise hand a dangling pointer to the runner.
        session_ = nullptr;
        QCOMPARE(rc, 1);
        QVERIFY2(printed.contains("test.zqs:2: Button2 is disabled while the flash step Auto runs"),
                 qPrintable(printed));
    }

    void save_panel_never_names_the_script() {
        QString printed;
        // Saving the panel to this path would overwrite the very script being run. The test needs
        // %SCRIPT% because the path is made up only inside Run_Bytes.
        QCOMPARE(Run("sim save-panel %SCRIPT%\n", &printed), 1);
        QVERIFY2(printed.contains("names the script itself"), qPrintable(printed));
        // Still empty, so the refusal came before the command reached the hook.
        QVERIFY(!sim_command_);
    }

    void save_panel_names_are_bytes() {
        // Not UTF-8: the panel must be saved under these very bytes.
        QCOMPARE(Run_Bytes("sim save-panel /tmp/p\xFF\xFE.png\n"), 0);
        QVERIFY(sim_command_);
        // The bytes FF and FE can never occur in UTF-8. They are carried through the QString in a
        // kept form, and Name_Bytes has to give the same bytes back.
        QCOMPARE(zq::Name_Bytes(sim_command_->path), std::string("/tmp/p\xFF\xFE.png"));
        // Mixes both cases: C3 A9 is a complete two-byte character, while the C3 at the end lacks
        // its second byte. Each must come back unchanged.
        QCOMPARE(zq::Name_Bytes(zq::Decode_Keeping_Bytes("caf\xC3\xA9 \xC3")),
                 std::string("caf\xC3\xA9 \xC3"));
    }

    void open_is_refused_while_the_tool_button_is_disabled() {
        // A reason set here makes Run_Bytes install the can_open hook, which then refuses
        // TTestForm1 with this text.
        refusal_ = "TTestForm1 cannot be opened: its tool button \"Test\" is disabled";
        QString printed;
        QCOMPARE(Run("open TTestForm1\nclick TTestForm1.Button1\n", &printed), 1);
        QVERIFY2(printed.contains("test.zqs:1: " + refusal_), qPrintable(printed));
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->clicks, 0);
    }

    void sim_without_a_board_fails_before_the_first_step() {
        simulated_ = false;
        QString printed;
        // The sim line is the third, yet the click before it must not run: whether sim commands
        // can work at all is settled before the first step.
        QCOMPARE(Run("open TTestForm1\nclick TTestForm1.Button1\nsim unplug\n", &printed), 1);
        QVERIFY2(printed.contains("test.zqs:3: sim commands need the simulated board"),
                 qPrintable(printed));
        QCOMPARE(form_->clicks, 0);
    }

    // A control with no design name is found by what it shows.
    void finds_a_control_by_caption_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("report");
        auto ok = [](const char* name, const QString& body) {
            QTest::newRow(name) << body << 0 << QString();
        };
        auto fails = [](const char* name, const QString& body, const char* report) {
            QTest::newRow(name) << body << 1 << QString(report);
        };
        ok("tab page by its tab's text",
           "page TTestForm1.\"Second\"\nexpect TTestForm1.PageControl1 Second\n");
        // The page line gives the tab's text without the &, and the expect on PageControl1 then
        // reads it back with the &. The label of the same text must not make the caption
        // ambiguous.
        ok("tab text without its accelerator, before a label of the same text",
           "page TTestForm1.\"Third page\"\nexpect TTestForm1.PageControl1 Third &page\n"
           "expect TTestForm1.\"Third page\" Third page\n");
        ok("group box by its title",
           "expect-state TTestForm1.\"Options\" enabled\n"
           "expect TTestForm1.\"Options\" Options\n");
        ok("radio button by its text",
           "click TTestForm1.\"Layer 2\"\n"
           "expect-state TTestForm1.\"Layer 2\" checked\n");
        fails("a caption several controls show", "check TTestForm1.\"Twice\" 1\n",
              "test.zqs:1: TTestForm1.\"Twice\" names 2 controls");
        fails("a caption no control shows", "page TTestForm1.\"Fourth\"\n",
              "there is no control TTestForm1.\"Fourth\"");
    }
    void finds_a_control_by_caption() { Run_Row(); }

    // Refused at once, before reading: a device never ends, and opening a
    // pipe with no writer would block.
    void a_script_that_is_no_regular_file_fails_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("device") << "device";
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("folder") << "folder";
    }
    void a_script_that_is_no_regular_file_fails() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // The folder row uses this path as it is; the other two rows replace it.
        QString path = dir.path();
        if (kind == "device") path = "/dev/zero";
        if (kind == "pipe") {
            path = dir.filePath("fifo");
            // Nothing ever opens the writing end, so a runner that opened the pipe for reading
            // would hang the test here instead of failing it.
            QCOMPARE(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        }
        StderrCapture capture;
        // Empty hooks are enough, since the file is refused before any step could call one.
        QCOMPARE(zq::ScriptRunner(path, {}).Run(), 1);
        const QString printed = capture.Finish();
        QVERIFY2(printed.contains(path + ": the script is"), qPrintable(printed));
    }

    // The script only stores its answers; the prompts object is shared by the whole program and
    // keeps them after Run() returns. The requests below then use them up in the script's order,
    // so each call depends on those before it.
    void answers_reach_the_prompts_in_order() {
        QCOMPARE(Run("answer no\nfile /tmp/my pic.bmp 2\nfile cancel\ncolour #ff8000\n"
                     "colour cancel\n"),
                 0);
        auto& p = zq::prompts();
        QVERIFY(p.scripted());
        QCOMPARE(p.Ask("Confirm", "Go on?"), zq::Prompts::Answer::No);
        const auto first = p.Open_File(nullptr, "Open", "Bitmap (*.bmp);;All (*)");
        QVERIFY(first);
        QCOMPARE(first->path, QString("/tmp/my pic.bmp"));
        QCOMPARE(first->filter_index, 2);
        // The scripted cancel comes back as an empty result, just like a dialog the user closed.
        QVERIFY(!p.Open_File(nullptr, "Open", "All (*)"));
        QColorDialog dialog;
        QCOMPARE(p.Choose_Colour(dialog), std::optional<QColor>(QColor(0xff, 0x80, 0x00)));
        QVERIFY(!p.Choose_Colour(dialog));
    }

    void an_unreadable_file_fails() {
        StderrCapture capture;
        QCOMPARE(zq::ScriptRunner("/nonexistent/x.zqs", {}).Run(), 1);
        QVERIFY(capture.Finish().contains("/nonexistent/x.zqs: cannot read the script"));
    }

    // As the tool runs it: from a queued call inside the application's event
    // loop, ended by the runner's result. Closing the main window quits.
    void closing_the_main_window_ends_the_run_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("report");
        QTest::newRow("as the last step") << "open TTestForm1\nclose TTestForm1\n" << 0 << "";
        QTest::newRow("with steps after it")
            << "open TTestForm1\nclose TTestForm1\n# after\nexpect-state TTestForm1 hidden\n"
            << 1 << "test.zqs:4: the tool ended at line 2; nothing after it can run";
    }
    void closing_the_main_window_ends_the_run() {
        // Plays the part of the tool's main window, whose closing ends the program. It returns
        // false so that the window still closes as usual.
        struct QuitOnClose : QObject {
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Close) QCoreApplication::quit();
                return false;
            }
        } filter;
        form_->installEventFilter(&filter);
        QFETCH(QString, script);
        QFETCH(QString, report);
        // Stays -1 if the queued call never runs, so that case cannot pass for a script result.
        int rc = -1;
        QString printed;
        // Queued so that the script runs inside exec(): a quit() asked for before the event loop
        // has started would have no effect.
        QTimer::singleShot(0, this, [&] {
            rc = Run(script, &printed);
            // The close has already asked for an exit with code 0. This later call replaces that
            // code, so exec() returns the script's result, 1 in the second row.
            QCoreApplication::exit(rc);
        });
        const int app_rc = QCoreApplication::exec();
        QTEST(rc, "rc");
        QTEST(app_rc, "rc");
        QVERIFY2(Printed_As_Expected(printed, report), qPrintable(printed));
    }
};

// The form and the colour dialog are widgets and need a full QApplication, which this macro
// creates.
QTEST_MAIN(ScriptRunnerTest)
#include "script_runner_uitest.moc"
