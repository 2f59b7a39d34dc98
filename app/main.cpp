// Start-up: the command line, the link (real or simulated), the twelve
// windows in their order, and the event loop.
#include <QApplication>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "app/app_icon.h"
#include <dlfcn.h>
#include <unistd.h>

#include "base/result.h"
#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/subcommands.h"
#include "ui/context.h"
#include "app/hotplug_monitor.h"
#include "ui/prompts.h"
#include "automation/sim_commands.h"
#include "panel/panel_window.h"
#include "ui/window_fit.h"
#include "app/window_set.h"
#include "state/status_form.h"
#include "automation/script_runner.h"
#include "files/input_file.h"
#include "files/replace_file.h"
#include "files/run_files.h"
#include "files/stop_signals.h"
#include "app/stop_signal_watch.h"
#include "cli/stop_on_signal.h"
#include "fields/toolkit_messages.h"
#include "link/trace.h"
#include "sim/usb_sim.h"

namespace {

// An exception that reaches the event loop is shown, then the program ends.
class ToolApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            zq::prompts().Message(zq::kApplicationTitle, QString::fromLocal8Bit(e.what()));
        } catch (...) {
            zq::prompts().Message(zq::kApplicationTitle, "Unknown exception");
        }
        std::exit(1);
    }
};

// Whether the X display can be opened, asked of the X library itself: the
// toolkit aborts the process when it cannot open one. Unknown (true) when
// the library is not there; the toolkit then tells.
bool Can_Open_X_Display(const std::string& name) {
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return true;
    using Connect = void* (*)(const char*, int*);
    using Has_Error = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto has_error = reinterpret_cast<Has_Error>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool opened = true;
    if (connect && has_error && disconnect) {
        void* connection = connect(name.c_str(), nullptr);
        opened = connection && has_error(connection) == 0;
        if (connection) disconnect(connection);
    }
    dlclose(xcb);
    return opened;
}

// Whether the windows have somewhere to open, judged before the toolkit
// starts (which would end the process on its own terms).
zq::Result<> Display_Reachable(int argc, char** argv) {
    std::string display;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-platform") return {};
        if (a == "-display" && i + 1 < argc) display = argv[i + 1];
    }
    auto value = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    const std::string platform = value("QT_QPA_PLATFORM");
    if (!platform.empty() && platform.rfind("xcb", 0) != 0) return {};
    if (platform.empty() && !value("WAYLAND_DISPLAY").empty()) return {};
    if (display.empty()) display = value("DISPLAY");
    const char* hint =
        "; to run without a screen: xvfb-run -a zqtool ..., or a script: zqtool --script FILE";
    if (display.empty())
        return zq::Failure{std::string("no display to open the windows on (DISPLAY is not set)") +
                           hint};
    if (!Can_Open_X_Display(display))
        return zq::Failure{"cannot open display \"" + display + "\"" + hint};
    return {};
}

// Where the windows open. A script needs no screen: with none to open, it
// runs on the off-screen platform and says so once; the windows alone
// refuse, naming the ways to run without one.
zq::Result<> Choose_Display(int argc, char** argv, bool scripted) {
    zq::Result<> display = Display_Reachable(argc, argv);
    if (display || !scripted) return display;
    const std::string why = display.reason().substr(0, display.reason().find(';'));
    std::fprintf(stderr, "zqtool: %s; the script runs on the off-screen platform\n", why.c_str());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return {};
}

// `zqtool list`, `zqtool flash ...`: headless, before anything of the
// windows is touched. Nothing when the first word names no command.
std::optional<int> Run_Headless_Command(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    const zq::cli::Subcommand* sub = zq::cli::Find_Subcommand(argv[1]);
    if (!sub) return std::nullopt;
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (zq::cli::Asks_For_Help(args)) {
        std::fputs(zq::cli::Command_Help(*sub).c_str(), stdout);
        return 0;
    }
    zq::cli::Console console;
    const char* term = std::getenv("TERM");
    console.terminal = isatty(fileno(stdout)) == 1 && term && *term && std::string(term) != "dumb";
    return zq::cli::Run_Stoppable(*sub, args, console);
}

// The tool's own options, read before any window or display is touched
// (the toolkit's "-platform NAME" / "-style NAME" pass through); the files
// they name checked, and a display to open the windows on. Either the
// command line to run with or the exit status (help, version, a refusal).
struct StartLine {
    std::optional<zq::CommandLine> line;
    int status = 0;
};
StartLine Read_Command_Line(int argc, char** argv) {
    std::vector<std::string> ours;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "-platform" || a == "-style" || a == "-display") && i + 1 < argc) {
            ++i;
            continue;
        }
        ours.push_back(a);
    }
    const zq::Result<zq::CommandLine> parsed = zq::Parse_Command_Line(ours);
    if (!parsed) {
        std::fprintf(stderr, "zqtool: %s\n", parsed.reason().c_str());
        return {std::nullopt, 2};
    }
    const zq::CommandLine& cl = *parsed;
    if (const zq::Result<> files = zq::Check_Files(cl); !files) {
        std::fprintf(stderr, "zqtool: %s\n", files.reason().c_str());
        return {std::nullopt, 2};
    }
    if (cl.help) {
        std::fputs(zq::Usage_Text().c_str(), stdout);
        return {std::nullopt, 0};
    }
    if (cl.version) {
        std::printf("zqtool %s\n", zq::cli::Version());
        return {std::nullopt, 0};
    }
    if (const zq::Result<> display = Choose_Display(argc, argv, !cl.script_path.empty());
        !display) {
        std::fprintf(stderr, "zqtool: %s\n", display.reason().c_str());
        return {std::nullopt, 2};
    }
    return {cl, 0};
}

// The bus the link talks over: the system's libusb, or a simulated board
// that this owns.
struct Bus {
    std::unique_ptr<zq::sim::SimulatedUsb> simulated;
    zq::UsbApi* usb = &zq::real_usb();
};
Bus Choose_Bus(const zq::CommandLine& cl) {
    Bus bus;
    if (cl.simulate) {
        bus.simulated = zq::sim::SimulatedUsb::With_Board(*cl.simulate);
        bus.usb = bus.simulated.get();
    }
    return bus;
}

// The simulated board's panel in a window owned by the main window, and
// the board's changes of the bus reaching the main window the way a real
// hot-plug does: as a notification handled after the current event.
zq::PanelWindow* Show_Simulated_Board(zq::sim::SimulatedUsb& simulated,
                                      const zq::WindowSet& windows) {
    auto* panel = new zq::PanelWindow(*simulated.board());
    zq::Own_By_Main(panel, windows.main);
    // The board changes on the bridge session's thread; the panel catches
    // up on its own, once per burst of changes.
    auto told = std::make_shared<std::atomic<bool>>(false);
    simulated.board()->on_display_changed = [panel, told] {
        if (told->exchange(true)) return;
        QMetaObject::invokeMethod(
            panel,
            [panel, told] {
                told->store(false);
                panel->Display_Changed();
            },
            Qt::QueuedConnection);
    };
    simulated.on_bus_change = [m = windows.main] {
        QMetaObject::invokeMethod(m, &zq::TMainForm1::Device_Change, Qt::QueuedConnection);
    };
    return panel;
}

// Once the main window shows: the panel beside the windows, and Ctrl+P on
// the main window to bring a closed panel back (the tool bar keeps its
// buttons for the chip's own windows).
void Place_Panel_Window(zq::PanelWindow* panel, const zq::WindowSet& windows) {
    zq::Keep_Window_On_Screen(panel);
    zq::Place_Panel(*panel, windows.main, windows.status);
    panel->show();
    auto* show_panel = new QShortcut(QKeySequence("Ctrl+P"), windows.main);
    QObject::connect(show_panel, &QShortcut::activated, panel, [panel] {
        panel->show();
        panel->raise();
        panel->activateWindow();
    });
}

// The script of --script, started once the main window's show handling
// has run; its result ends the event loop.
void Start_Script(const std::string& path, const zq::WindowSet& windows, zq::PanelWindow* panel,
                  zq::sim::SimulatedUsb* simulated, zq::BridgeSession& session) {
    zq::ScriptHooks hooks;
    hooks.session = &session;
    hooks.find_form = [windows, panel](const QString& cls) -> QWidget* {
        if (cls == "Panel" || cls == "PanelWindow") return panel;
        return zq::Find_Window(windows, cls);
    };
    zq::TMainForm1* main = windows.main;
    hooks.open_form = [main](const QString& cls) { return main->Open_Window(cls); };
    hooks.can_open = [main](const QString& cls) { return main->Can_Open(cls); };
    if (simulated) {
        hooks.sim_command = [simulated, panel](const zq::SimCommand& command) {
            return zq::Run_Sim_Command(*simulated, *panel, command);
        };
        // The armed line runs on the GUI thread while the operation's
        // thread waits between the same two transfers.
        hooks.after_transfers = [simulated, &session](int transfers, std::function<void()> act) {
            simulated->act_after = act ? transfers : -1;
            simulated->on_transfers_passed =
                act ? std::function<void()>(
                          [act = std::move(act), &session] { session.Run_On_Gui(act); })
                    : std::function<void()>();
        };
    }
    auto runner = std::make_shared<zq::ScriptRunner>(QString::fromStdString(path), hooks);
    QTimer::singleShot(0, [runner] { QCoreApplication::exit(runner->Run()); });
}

// The script and the trace are never written over, and the --record file
// is chosen by no dialog, for the whole run.
void Keep_Run_Files(const zq::CommandLine& cl) {
    zq::run_files().Add_Input("the script this run is running", cl.script_path);
    zq::run_files().Add_Input("the trace of this run", cl.trace_path);
    zq::run_files().Reserve_Output("the --record file of this run", cl.record_path);
}

// The run's operations as a script, written at its end; false when it
// could not be written, said on stderr.
bool Write_Record(const zq::CommandLine& cl, const zq::Context& context) {
    if (cl.record_path.empty()) return true;
    zq::run_files().Release_Output(cl.record_path);
    const std::string script =
        zq::Record_As_Script(context.record.whole_run(), context.Model_Text().toStdString());
    const zq::ReplaceOutcome saved = zq::Replace_File(cl.record_path, script);
    if (!saved.ok)
        std::fprintf(stderr, "zqtool: cannot write --record %s: %s\n",
                     zq::Shown_Name(cl.record_path).c_str(), saved.reason.c_str());
    return saved.ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: a closed stdout must not become the trace.
    zq::Open_Closed_Standard_Descriptors();
    // A reader that goes away (`zqtool flash ... | head -1`) must not kill
    // the tool between two transfers with the chip half written: writes to
    // it fail instead, the step finishes and the exit code tells.
    std::signal(SIGPIPE, SIG_IGN);
    if (const std::optional<int> status = Run_Headless_Command(argc, argv)) return *status;
    const StartLine start = Read_Command_Line(argc, argv);
    if (!start.line) return start.status;
    const zq::CommandLine& cl = *start.line;

    // From here a stop signal ends the run as the window's own end does.
    zq::Catch_Stop_Signals();
    zq::Trace trace;
    if (!cl.trace_path.empty() && !trace.open(cl.trace_path)) {
        std::fprintf(stderr, "zqtool: cannot open the trace file %s: %s\n",
                     zq::Shown_Name(cl.trace_path).c_str(), trace.error().c_str());
        return 2;
    }

    ToolApplication app(argc, argv);
    QApplication::setApplicationName(zq::kApplicationTitle);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(zq::Application_Icon());

    // Declared before the windows, the bus and the link outlive them: the
    // windows are destroyed first at exit. The link is never closed here;
    // the system lets go of the bridge when the process ends.
    const Bus bus = Choose_Bus(cl);
    zq::BridgeLink link(*bus.usb, trace.enabled() ? &trace : nullptr);
    link.wanted_device = cl.device;
    link.wanted_port = cl.port;
    // What the windows work with, handed to each; it outlives them.
    zq::Context context;
    context.link = &link;
    context.flash_read_piece = cl.read_piece;
    // From here every transfer goes through the session's thread.
    zq::BridgeSession session(link, context.snapshot);
    context.session = &session;
    zq::prompts().set_trace(trace.enabled() ? &trace : nullptr);
    if (!cl.script_path.empty()) zq::prompts().Set_Scripted(true);
    Keep_Run_Files(cl);

    QString status_line;
    if (cl.simulate)
        status_line = QString("Simulated board: ZQ%1 (no USB hardware in use)")
                          .arg(zq::sim::Model_Digits(cl.simulate->model));
    // The main window owns every other window, the panel's too.
    const zq::WindowSet windows = zq::Create_Windows(context, status_line);
    const std::unique_ptr<zq::TMainForm1> main_window(windows.main);

    zq::PanelWindow* panel = nullptr;
    std::unique_ptr<zq::HotplugMonitor> hotplug;
    if (bus.simulated) {
        panel = Show_Simulated_Board(*bus.simulated, windows);
    } else {
        hotplug = std::make_unique<zq::HotplugMonitor>();
        QObject::connect(hotplug.get(), &zq::HotplugMonitor::Devices_Changed, windows.main,
                         &zq::TMainForm1::Device_Change);
    }

    windows.main->show();
    if (panel) Place_Panel_Window(panel, windows);
    if (!cl.script_path.empty())
        Start_Script(cl.script_path, windows, panel, bus.simulated.get(), session);
    const zq::StopSignalWatch stop_watch(windows);
    int status = app.exec();
    // A step a stop signal cancelled ends within a piece or poll on the
    // session's thread; the windows it reports to must outlive it. What a
    // timer submits meanwhile is not waited for (the RAM view's scroll
    // would never let it end).
    session.Wait_Idle();
    // The board's hooks call into the windows from the session's thread:
    // it ends here, while they still live.
    session.Close();
    const int stop = zq::Stop_Signal();
    if (stop != 0) status = zq::Stop_Exit_Status(stop);
    // The recording is written after a stop signal too, without being
    // given up: the signals are taken only once it is whole.
    zq::Forget_Stop_Signal();
    const bool recorded = Write_Record(cl, context);
    if (stop != 0) {
        std::fprintf(stderr, "zqtool: %s%s\n", zq::Stop_Text(stop).c_str(),
                     cl.record_path.empty() || !recorded ? "" : "; --record written");
        return status;
    }
    if (!recorded) return 1;
    // The trace has said on stderr why it stopped; a run whose trace is
    // incomplete did not do what it was asked.
    return status == 0 && trace.failed() ? 1 : status;
}
