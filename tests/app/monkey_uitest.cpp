// Random use of the whole tool against the simulated board: every window,
// every enabled control, typed values from the awkward end of each range,
// answers to whatever dialog comes up, the board leaving and coming back,
// failing transfers, and actions from inside running operations (flash steps
// included) a set number of transfers on. What must hold through all of it: nothing crashes or
// throws, the tool never sends the board a request that breaks the bridge's
// protocol, and the tool buttons always match the connection.
//
// The sequence is fixed by a seed (ZQ_MONKEY_SEED, default below) and a
// step count (ZQ_MONKEY_STEPS), so a failure can be replayed; it prints the
// steps that led to it.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <deque>
#include <random>

#include "ui/context.h"
#include "app/main_form.h"
#include "panel/panel_window.h"
#include "ui/prompts.h"
#include "app/window_set.h"
#include "automation/script_controls.h"
#include "link/trace.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"

using namespace zq;

namespace {

const char* const kSwitched[] = {
    "TFlashForm1", "TMPUWriteForm1", "TTextForm1", "TRAMViewForm1", "TSystemSetForm1", "TDMAForm1",
    "TDrawForm1",  "TBTEForm2",      "TPIPForm1",  "TInfoForm1",    "TRecordForm1"};

// Values a user types, weighted toward the edges of what fields accept.
const char* const kTexts[] = {
    "",     "0",      "1",           "4",           "12",         "13",           "100",   "255",
    "256",  "1023",   "1024",        "4095",        "65535",      "65536",        "-1",    "0x10",
    "0xFF", "0xFFFF", "2147483647",  "4294967295",  "4294967296", "$1F",          "abc",   " ",
    "1.5",  "1e3",    "99999999999", "-2147483648", "ü\u00e9",    "\u4e2d\u6587", "Hello", "\t",
    "0x",   "--5",    "9999"};

// The offscreen platform says on every raise and resize that it cannot;
// thousands of those lines would hide the report that matters.
QtMessageHandler default_handler = nullptr;
void Quiet_Platform(QtMsgType type, const QMessageLogContext& where, const QString& text) {
    if (text.startsWith("This plugin does not support")) return;
    default_handler(type, where, text);
}

int Env_Int(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

    std::mt19937 rng_;
    std::unique_ptr<sim::SimulatedUsb> usb_;
    std::unique_ptr<BridgeLink> link_;
    std::unique_ptr<Context> context_;  // what the windows of a run are handed
    Context& context() { return *context_; }
    std::unique_ptr<Trace> trace_;
    QTemporaryDir dir_;
    QStringList files_;           // what the file dialogs may be answered with
    std::deque<QString> recent_;  // the last steps, for the failure report
    bool log_steps_ = qEnvironmentVariableIsSet("ZQ_MONKEY_LOG");  // every step, as it runs

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    void Note(const QString& step) {
        if (log_steps_) qInfo("%s", qPrintable(step));
        recent_.push_back(step);
        if (recent_.size() > 40) recent_.pop_front();
    }
    QString Recent() const {
        QString text;
        for (const QString& s : recent_) text += "\n  " + s;
        return text;
    }

    QString Random_Text() {
        if (Chance(80)) return QString::fromUtf8(kTexts[Pick(int(std::size(kTexts)))]);
        static const QString chars = "0123456789abcdefxX$-+ .gG";
        QString text;
        for (int n = 1 + Pick(8); n > 0; --n) text += chars[Pick(int(chars.size()))];
        return text;
    }

    void Queue_Answers() {
        if (Chance(30)) {
            const int answer = Pick(4);
            prompts().Queue_Answer(Prompts::Answer(answer));
        }
        if (Chance(20)) {
            if (Chance(25))
                prompts().Queue_File(std::nullopt);
            else
                prompts().Queue_File(
                    Prompts::FileChoice{files_[Pick(int(files_.size()))], 1 + Pick(2)});
        }
        if (Chance(10)) prompts().Queue_Colour(QColor::fromRgb(rng_() & 0xFFFFFF));
    }

    // The controls of a window that a user could reach now; not those of
    // the windows it owns (the main window owns the others), so a step is
    // reported against the window it happened in.
    static QList<QWidget*> Reachable(QWidget* window) {
        QList<QWidget*> out;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->window() != window || !w->isVisible() || !w->isEnabled()) continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QTabWidget*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                qobject_cast<QTextEdit*>(w))
                out.push_back(w);
            else if (auto* edit = qobject_cast<QLineEdit*>(w);
                     edit && !edit->isReadOnly() &&
                     !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                     !qobject_cast<QComboBox*>(w->parentWidget()))
                out.push_back(w);
            else if (w->hasMouseTracking())
                out.push_back(w);  // panels that follow the mouse, as the PIP area
        }
        return out;
    }

    void Use(QWidget* window, QWidget* control) {
        const QString name = Class_Name(window) + "." +
                             (control->objectName().isEmpty() ? control->metaObject()->className()
                                                              : control->objectName());
        QString done;
        if (qobject_cast<QAbstractButton*>(control)) {
            done = "click " + name;
            script::Click(control);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            if (combo->count() == 0) return;
            const int item = Pick(combo->count());
            done = QString("choose %1 #%2").arg(name).arg(item);
            script::Choose(control, QString("#%1").arg(item));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
            const int page = Pick(tabs->count());
            done = QString("page %1 %2").arg(name).arg(page);
            if (QWidget* w = tabs->widget(page); w && w->isEnabled()) script::Show_Page(w);
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
            const int value = slider->minimum() + Pick(slider->maximum() - slider->minimum() + 1);
            done = QString("set %1 %2").arg(name).arg(value);
            script::Set_Value(control, QString::number(value));
        } else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
                   qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control)) {
            const QString text = Random_Text();
            const bool typed = Chance(50);
            done = QString("%1 %2 \"%3\"").arg(typed ? "type" : "set", name, text);
            if (typed)
                script::Type_Text(control, text, context().session);
            else
                script::Set_Value(control, text);
            if (Chance(60)) {
                done += ", leave";
                script::Leave(control);
            } else if (Chance(40)) {
                done += ", Enter";
                script::Press_Key(control, *Key_Stroke("Enter"));
            }
        } else {
            const MouseStep mouse{Chance(40), Pick(std::max(1, control->width())),
                                  Pick(std::max(1, control->height()))};
            done = QString("mouse %1 %2 %3 %4")
                       .arg(name, mouse.click ? "click" : "move")
                       .arg(mouse.x)
                       .arg(mouse.y);
            script::Mouse(control, mouse);
        }
        Note(done);
    }

    // A control of a shown window, mostly of the function window in front,
    // as a user works.
    void Use_Some_Control(const WindowSet& set, QWidget& panel) {
        QList<QWidget*> windows, switched;
        for (QWidget* w : set.all) {
            if (!w->isVisible()) continue;
            windows.push_back(w);
            if (w != set.main && w != set.status) switched.push_back(w);
        }
        if (panel.isVisible()) windows.push_back(&panel);
        const QList<QWidget*>& from = !switched.isEmpty() && Chance(75) ? switched : windows;
        QWidget* window = from[Pick(int(from.size()))];
        QList<QWidget*> controls = Reachable(window);
        // Buttons are few among the fields, and they are what sends.
        if (Chance(40)) {
            QList<QWidget*> buttons;
            for (QWidget* c : controls)
                if (qobject_cast<QAbstractButton*>(c)) buttons.push_back(c);
            if (!buttons.isEmpty()) controls = buttons;
        }
        if (!controls.isEmpty()) Use(window, controls[Pick(int(controls.size()))]);
    }

    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

private slots:
    void initTestCase() {
        default_handler = qInstallMessageHandler(Quiet_Platform);
        QVERIFY(dir_.isValid());
        // Pictures and flash images to open, and places to save to.
        QImage picture(24, 16, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 10, y * 15, 99));
        for (const char* name : {"p.bmp", "p.png", "p.jpg"}) {
            QVERIFY(picture.save(dir_.filePath(name)));
            files_ << dir_.filePath(name);
        }
        QFile bin(dir_.filePath("image.bin"));
        QVERIFY(bin.open(QIODevice::WriteOnly));
        bin.write(QByteArray(3000, '\x5a'));
        bin.close();
        // A copy of the committed image: a save dialog may be answered with
        // any of these paths, and the source tree must stay as it is.
        QVERIFY(QFile::copy(ZQ_TEST_DATA "/tools/image1000.bin", dir_.filePath("image1000.bin")));
        files_ << dir_.filePath("image.bin") << dir_.filePath("image1000.bin")
               << dir_.filePath("saved.bin") << dir_.filePath("saved.c")
               << dir_.filePath("saved.png") << dir_.filePath("no/such/folder/x.bin");
    }

    // Every model: addressed (5199, 5198) and layered (5194, 5192) windows
    // differ, and so do the layer lists of the two layered ones.
    void randomUseKeepsTheToolSound_data() {
        QTest::addColumn<int>("model");
        QTest::newRow("ZQ5199") << int(sim::Model::M5199);
        QTest::newRow("ZQ5198") << int(sim::Model::M5198);
        QTest::newRow("ZQ5194") << int(sim::Model::M5194);
        QTest::newRow("ZQ5192") << int(sim::Model::M5192);
    }
    void randomUseKeepsTheToolSound() {
        QFETCH(int, model);
        const int seed = Env_Int("ZQ_MONKEY_SEED", 5198);
        const int steps = Env_Int("ZQ_MONKEY_STEPS", 800);
        rng_.seed(unsigned(seed));
        recent_.clear();
        prompts().Set_Scripted(true);

        sim::Options options;
        options.model = sim::Model(model);
        options.erase_ms = 1;
        usb_ = sim::SimulatedUsb::With_Board(options);
        trace_ = std::make_unique<Trace>();
        const QString trace_path = dir_.filePath("trace.txt");
        QVERIFY(trace_->open(trace_path.toStdString()));
        link_ = std::make_unique<BridgeLink>(*usb_, trace_.get());
        context_ = std::make_unique<Context>();
        context().link = link_.get();
        // It connects: the connection pictures come from the source tree.
        context().connection_pictures = ZQ_SOURCE_DIR "/app/icons";

        WindowSet set =
            Create_Windows(context(), QString("Simulated board: ZQ%1 (no USB hardware in use)")
                                          .arg(sim::Model_Digits(options.model)));
        PanelWindow panel(*usb_->board());
        usb_->board()->on_display_changed = [&panel] { panel.Display_Changed(); };
        usb_->on_bus_change = [m = set.main] {
            QMetaObject::invokeMethod(m, &TMainForm1::Device_Change, Qt::QueuedConnection);
        };
        set.main->show();
        panel.show();
        Settle();
        auto* draw_button = set.main->findChild<QToolButton*>("DrawButton1");
        QVERIFY(draw_button);
        QVERIFY(draw_button->isEnabled());

        for (int step = 0; step < steps; ++step) {
            Queue_Answers();
            const int what = Pick(100);
            if (what < 8) {
                const char* cls = kSwitched[Pick(int(std::size(kSwitched)))];
                Note(QString("open %1").arg(cls));
                set.main->Open_Window(cls);
            } else if (what < 10) {
                QWidget* w = set.all[size_t(1 + Pick(int(set.all.size()) - 1))];
                Note("close " + Class_Name(w));
                w->close();
            } else if (what < 11) {
                if (usb_->plugged()) {
                    Note("sim unplug");
                    usb_->unplug();
                } else {
                    Note("sim plug");
                    usb_->plug();
                }
            } else if (what < 12) {
                usb_->fault_readback = Chance(30);
                usb_->fault_timeout = Chance(20);
                Note(QString("sim fault readback=%1 timeout=%2")
                         .arg(usb_->fault_readback)
                         .arg(usb_->fault_timeout));
            } else if (what < 15 && usb_->act_after < 0) {
                // The next action comes from inside whatever runs a few
                // transfers on, as a user acts during a flash step.
                const int after = 1 + Pick(60);
                Note(QString("sim after-transfers %1").arg(after));
                usb_->act_after = after;
                usb_->on_transfers_passed = [this, &set, &panel] {
                    if (Chance(15)) {
                        Note("  inside: sim device-change");
                        usb_->device_change();
                        return;
                    }
                    Note("  inside:");
                    Use_Some_Control(set, panel);
                };
                // Half the time a flash step starts right away, so the action
                // lands inside it when the flash window is in front.
                QWidget* flash = Find_Window(set, "TFlashForm1");
                auto* start =
                    flash ? flash->findChild<QAbstractButton*>(QString("Button%1").arg(4 + Pick(4)))
                          : nullptr;
                if (start && flash->isVisible() && start->isEnabled() && Chance(50)) {
                    Note("click TFlashForm1." + start->objectName());
                    script::Click(start);
                }
            } else {
                Use_Some_Control(set, panel);
            }
            Settle();
            if (!usb_->plugged() && Chance(30)) {
                Note("sim plug");
                usb_->plug();
                Settle();
            }
            // The tool buttons follow the connection, whatever happened.
            QVERIFY2(draw_button->isEnabled() == (link_->bridge_connected == 1),
                     qPrintable(QString("seed %1 step %2: DrawButton1 %3 while bridge_connected "
                                        "is %4; the last steps:%5")
                                    .arg(seed)
                                    .arg(step)
                                    .arg(draw_button->isEnabled() ? "enabled" : "disabled")
                                    .arg(int(link_->bridge_connected))
                                    .arg(Recent())));
        }

        // The board's protocol checks answer -32 with the rule broken: the
        // tool must never get that answer, whatever the user did.
        trace_->close();
        QFile file(trace_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        int line_number = 0;
        int transfers = 0;
        QMap<QByteArray, int> requests;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            ++line_number;
            if (line.startsWith("ctrl-") || line.startsWith("bulk-")) {
                ++transfers;
                ++requests[line.split(' ').value(1)];
            }
            QVERIFY2(!line.contains("result=-32 "),
                     qPrintable(QString("seed %1: trace line %2 breaks the protocol: %3")
                                    .arg(seed)
                                    .arg(line_number)
                                    .arg(QString::fromUtf8(line.trimmed()))));
        }
        QStringList reached;
        for (auto it = requests.begin(); it != requests.end(); ++it)
            reached << QString("%1 x%2").arg(QString::fromLatin1(it.key())).arg(it.value());
        qInfo("seed %d: %d steps, %d transfers: %s", seed, steps, transfers,
              qPrintable(reached.join(", ")));
        QVERIFY(transfers > steps / 2);  // the steps reached the board

        usb_->on_bus_change = nullptr;
        usb_->on_transfers_passed = nullptr;
        usb_->act_after = -1;
        usb_->board()->on_display_changed = nullptr;
        for (auto it = set.all.rbegin(); it != set.all.rend(); ++it)
            if (*it != set.main) delete *it;
        delete set.main;
        context_.reset();
    }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_uitest.moc"
