// zq_vbridge: runs a command against virtual bridges on an emulated USB bus.
// The command (the unmodified tool, with the system's libusb) runs under
// umockdev's preload; its usbfs calls arrive here and go to simulated
// boards, the same ones --simulate uses.
//
//   zq_vbridge [OPTION...] -- COMMAND [ARG...]
//
// The exit status is the command's. At the end one line per device tells
// what it saw (claims, detaches, removal), and --cost the handlers' cost.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/board.h"
#include "sim/options.h"
#include "virtual_bus.h"

namespace {

using zq::vbridge::DeviceKind;
using zq::vbridge::DeviceSetup;
using zq::vbridge::UsbfsDevice;
using zq::vbridge::VirtualBus;

// The defaults quoted in this text repeat the initial values in Settings, so the two have to
// change together.
const char* kUsage =
    "usage: zq_vbridge [OPTION...] -- COMMAND [ARG...]\n"
    "  --boards N          bridges on bus 1, devices 2.. (default 1; 0: none)\n"
    "  --model M           5199, 5198, 5194 or 5192 (default 5198)\n"
    "  --erase-ms N        the boards' chip-erase time (default 1500)\n"
    "  --time OPTIONS      a real bench's time, as --simulate takes it: host=xhci,\n"
    "                      host=ehci or host=frame, page-us=N, model-time\n"
    "  --serial-acm        first a device with the bridge's ids but serial-port\n"
    "                      (CDC-ACM) descriptors, bound to the kernel's cdc_acm\n"
    "  --kernel-driver     the kernel's cdc_acm driver holds each bridge's interface\n"
    "  --busy              another program has claimed each bridge's interface\n"
    "  --read-only         nodes mode 0664: the command may open them only to read\n"
    "  --unreadable        nodes mode 0660: the command may not open them at all\n"
    "  --as-nobody         run the command as user nobody (when run as root)\n"
    "  --timeout           transfers never complete\n"
    "  --remove-after N    the first bridge leaves the bus at its transfer N+1\n"
    "  --stall-after N     the first bridge's bulk OUT endpoint stalls at its\n"
    "                      transfer N+1 and stays halted until cleared\n"
    "  --hotplug           the first bridge leaves at a transfer once the command\n"
    "                      listens for uevents, and comes back (as device 9) a\n"
    "                      second later\n"
    "  --cost              print what the ioctl emulation cost per transfer\n";

// For the two counters -1 means never. command borrows the strings of argv and ends with a null
// pointer, as execvp needs.
struct Settings {
    int boards = 1;
    zq::sim::Model model = zq::sim::Model::M5198;
    int erase_ms = 1500;
    zq::sim::Options time;  // host profile, page time, model-time
    bool serial_acm = false, kernel_driver = false, busy = false, read_only = false;
    bool unreadable = false, as_nobody = false, time_out = false, hotplug = false, cost = false;
    int remove_after = -1;
    int stall_after = -1;
    std::vector<char*> command;
};

// Succeeds only by reaching "--" with a command behind it. An unknown option, a missing or bad
// value, or arguments that end without "--" all give false, and main then prints the usage.
bool Parse(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it. Text after the digits is refused, as in
        // "12x", and so is a value outside 0 to 1000000000; out is then left alone.
        auto number = [&](int& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (*end || v < 0 || v > 1000000000) return false;
            out = static_cast<int>(v);
            return true;
        };
        if (a == "--") {
            for (++i; i < argc; ++i) s.command.push_back(argv[i]);
            s.command.push_back(nullptr);
            // The closing null counts as one entry, so a size of 1 means that no command was
            // given.
            return s.command.size() > 1;
        } else if (a == "--boards") {
            if (!number(s.boards) || s.boards < 0 || s.boards > 8) return false;
        } else if (a == "--model" && i + 1 < argc) {
            // The value goes through the simulator's own option parser, but only its model is
            // kept. --time keeps the whole result in a separate field, so neither option
            // overwrites the other.
            const auto p = zq::sim::Parse_Options(argv[++i]);
            if (!p) return false;
            s.model = p->model;
        } else if (a == "--time" && i + 1 < argc) {
            const auto p = zq::sim::Parse_Options(argv[++i]);
            if (!p) return false;
            s.time = *p;
        } else if (a == "--erase-ms") {
            if (!number(s.erase_ms)) return false;
        } else if (a == "--remove-after") {
            if (!number(s.remove_after)) return false;
        } else if (a == "--stall-after") {
            if (!number(s.stall_after)) return false;
        } else if (a == "--serial-acm") {
            s.serial_acm = true;
        } else if (a == "--kernel-driver") {
            s.kernel_driver = true;
        } else if (a == "--busy") {
            s.busy = true;
        } else if (a == "--read-only") {
            s.read_only = true;
        } else if (a == "--unreadable") {
            s.unreadable = true;
        } else if (a == "--as-nobody") {
            s.as_nobody = true;
        } else if (a == "--timeout") {
            s.time_out = true;
        } else if (a == "--hotplug") {
            s.hotplug = true;
        } else if (a == "--cost") {
            s.cost = true;
        } else {
            return false;
        }
    }
    return false;
}

// The command's environment: umockdev's preload (this program's own), the
// testbed, and for nobody a home of its own.
pid_t Start(const Settings& s, const std::string& testbed, const std::string& home) {
    // The parent leaves at once with the child's pid, or with -1 if the fork failed. What follows
    // runs in the child alone, so its changes to the environment and the user do not touch this
    // program.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("UMOCKDEV_DIR", testbed.c_str(), 1);
    if (s.as_nobody && getuid() == 0) {
        const passwd* pw = getpwnam("nobody");
        // The groups have to go before the user: after setuid the process no longer has the right
        // to change them.
        if (!pw || setgroups(0, nullptr) != 0 || setgid(pw->pw_gid) != 0 ||
            setuid(pw->pw_uid) != 0) {
            std::perror("zq_vbridge: cannot become nobody");
            _exit(126);
        }
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Returns only on failure. The child then ends with 127, or 126 above, as a shell would report
    // it, and uses _exit so that the parent's exit handlers and copied stdio buffers do not run a
    // second time.
    execvp(s.command[0], s.command.data());
    std::fprintf(stderr, "zq_vbridge: cannot run %s: %s\n", s.command[0], std::strerror(errno));
    _exit(127);
}

// Handlers and glib callbacks keep a plain pointer to this, so it must stay in one place until the
// main loop has ended. first_bridge stays null with --boards 0.
struct Run {
    Settings settings;
    VirtualBus bus;
    zq::sim::BenchTime bench;  // charged by every bridge, as the simulated bus charges
    std::vector<std::unique_ptr<zq::sim::SimulatedBoard>> boards;
    UsbfsDevice* first_bridge = nullptr;
    GMainLoop* loop = nullptr;
    int status = 0;
    bool replugged = false;
};

// Work the handlers ask for is queued for the main thread (never run on
// theirs, which holds the device's lock): the testbed is not theirs to change.
void On_Main(Run* run, void (*job)(Run*)) {
    struct Call {
        Run* run;
        void (*job)(Run*);
    };
    // glib allows this call from any thread; the job runs when the main loop next gets to it. The
    // Call lives on the heap because On_Main has returned by then, and the destroy callback frees
    // it after the job.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            auto* c = static_cast<Call*>(p);
            c->job(c->run);
            return G_SOURCE_REMOVE;
        },
        new Call{run, job}, [](gpointer p) { delete static_cast<Call*>(p); });
}

void Replug_First_Bridge(Run* run) {
    if (run->replugged) return;
    run->replugged = true;
    // Read after the unplug, so the device object has to outlive its removal from the bus. The
    // copy keeps the same board, and with it the board's state, as well as what is left of
    // stall_after.
    DeviceSetup again = run->first_bridge->setup();
    again.devnum = 9;  // a device that comes back gets a new number
    // Without this, what was left of --remove-after could take the bridge away again after its
    // return. The new device gets no callbacks either.
    again.remove_after = -1;
    run->bus.Plug(again, run->settings.read_only ? 0664 : 0666);
}

void Remove_First_Bridge(Run* run) {
    // Both --remove-after and --hotplug end up here; once the bridge has come back, a late request
    // does nothing.
    if (run->first_bridge && !run->replugged) {
        run->bus.Unplug(*run->first_bridge);
        // The board comes back a second later, while the person tries again:
        // libusb reads the bus from sysfs, so no scan of it can be counted.
        if (run->settings.hotplug)
            g_timeout_add(
                1000,
                [](gpointer p) -> gboolean {
                    Replug_First_Bridge(static_cast<Run*>(p));
                    return G_SOURCE_REMOVE;
                },
                run);
    }
}

// The sign of a listener is a socket in the testbed's top directory whose name starts with
// "event"; an ordinary file of such a name does not count.
bool Has_Uevent_Listener(const std::string& testbed) {
    for (const auto& entry : std::filesystem::directory_iterator(testbed))
        if (entry.path().filename().string().starts_with("event") && entry.is_socket()) return true;
    return false;
}

void Lay_Out(Run& run) {
    const Settings& s = run.settings;
    // Root reads any node; the owner of a 0000 one may not, as nobody may not read 0660.
    const unsigned mode = s.unreadable ? (getuid() == 0 ? 0660 : 0000) : s.read_only ? 0664 : 0666;
    // Device 1 is the root hub. With --serial-acm and two boards, the serial device gets 2 and the
    // bridges get 3 and 4.
    int devnum = 2;
    if (s.serial_acm) {
        DeviceSetup acm;
        acm.kind = DeviceKind::kSerialAcm;
        acm.devnum = devnum++;
        acm.kernel_driver = "cdc_acm";
        acm.read_only = s.read_only;
        run.bus.Plug(acm, mode);
    }
    for (int i = 0; i < s.boards; ++i) {
        // The devices below keep raw pointers to their boards. Each board is its own allocation,
        // so those pointers hold when the vector grows.
        run.boards.push_back(std::make_unique<zq::sim::SimulatedBoard>(s.model));
        run.boards.back()->erase_ms = s.erase_ms;
        // Board and device charge the same clock, and so do all the bridges, so the modelled time
        // is one total for the whole bus.
        run.boards.back()->bench = &run.bench;
        DeviceSetup d;
        d.bench = &run.bench;
        d.devnum = devnum++;
        d.board = run.boards.back().get();
        d.kernel_driver = s.kernel_driver ? "cdc_acm" : "";
        d.busy = s.busy;
        d.read_only = s.read_only;
        d.time_out = s.time_out;
        // Faults are injected into the first bridge only; the others stay present for comparison
        // in the same run.
        d.remove_after = i == 0 ? s.remove_after : -1;
        d.stall_after = i == 0 ? s.stall_after : -1;
        UsbfsDevice& device = run.bus.Plug(d, mode);
        if (i > 0) continue;
        run.first_bridge = &device;
        // The lambdas below outlive this function, so they capture a plain pointer to the Run and
        // not the local reference.
        Run* r = &run;
        device.on_removed_itself = [r] { On_Main(r, Remove_First_Bridge); };
        // Hot-plug: the bridge leaves at a transfer once the command listens
        // for uevents (umockdev's socket for its monitor is there).
        if (s.hotplug)
            device.on_transfer = [r, asked = false]() mutable {
                // Runs at each transfer until a listener appears, then asked stops further
                // directory scans. The transfer that notices the listener is still served, because
                // the removal is only queued.
                if (asked || !Has_Uevent_Listener(r->bus.root())) return;
                asked = true;
                On_Main(r, Remove_First_Bridge);
            };
    }
}

void Report(Run& run) {
    zq::vbridge::UsbfsDevice::Cost total;
    for (const auto& d : run.bus.devices()) {
        // The root hub gets no line of its own, but its ioctls still count towards the cost.
        if (d->setup().kind != DeviceKind::kRootHub)
            std::fprintf(stderr, "%s\n", d->Summary().c_str());
        const auto c = d->cost();
        total.ioctls += c.ioctls;
        total.transfers += c.transfers;
        total.in_handler += c.in_handler;
    }
    if (run.bench.modelled())
        std::fprintf(stderr, "vbridge: modelled time %.2f s (host=%s)\n", run.bench.seconds(),
                     zq::sim::Host_Name(run.bench.host()));
    if (!run.settings.cost) return;
    // The time covers all ioctls, claims and reaps included, and is then divided by the transfers
    // alone: 1200 us over 300 transfers prints 4.00. Without transfers it prints 0.
    const double us = std::chrono::duration<double, std::micro>(total.in_handler).count();
    std::fprintf(
        stderr,
        "vbridge: cost ioctls=%llu transfers=%llu handler_us=%.0f handler_us_per_transfer=%.2f\n",
        static_cast<unsigned long long>(total.ioctls),
        static_cast<unsigned long long>(total.transfers), us,
        total.transfers ? us / static_cast<double>(total.transfers) : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    // The testbed itself works only under umockdev's preload: start again
    // under it, as umockdev-wrapper would.
    const char* preloaded = getenv("LD_PRELOAD");
    // The dynamic linker reads LD_PRELOAD only when a program starts, so setting it here needs a
    // new exec of the same binary. The second start finds the library's name and goes on, which
    // ends the loop. Libraries already listed are kept behind umockdev's.
    if (!preloaded || !std::strstr(preloaded, "libumockdev-preload")) {
        std::string preload = "libumockdev-preload.so.0";
        if (const char* old = getenv("LD_PRELOAD"); old && *old) preload += std::string(":") + old;
        setenv("LD_PRELOAD", preload.c_str(), 1);
        execv("/proc/self/exe", argv);
        std::perror("zq_vbridge: cannot start again under umockdev's preload");
        return 1;
    }
    Run* run = new Run;
    if (!Parse(argc, argv, run->settings)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The clock gets its settings before any device that charges it is plugged in.
    run->bench.Configure(run->settings.time);
    Lay_Out(*run);
    std::string home;
    // Done before the fork, since the child gives up root and could not open the testbed or make
    // its home afterwards. The separate chmod is needed because the umask limits the mode a new
    // directory gets.
    if (run->settings.as_nobody && getuid() == 0) {
        run->bus.Open_To_Others();
        home = run->bus.root() + "/home";
        std::filesystem::create_directory(home);
        chmod(home.c_str(), 0777);
    }
    const pid_t child = Start(run->settings, run->bus.root(), home);
    if (child < 0) {
        std::perror("zq_vbridge: fork");
        return 1;
    }
    // The loop must exist before the watch, whose callback quits it. A child that ends early is
    // not missed: the callback runs only once the loop does.
    run->loop = g_main_loop_new(nullptr, FALSE);
    g_child_watch_add(
        child,
        [](GPid, gint status, gpointer p) {
            auto* r = static_cast<Run*>(p);
            // A command killed by a signal is reported as a shell would: signal 9 gives 137.
            r->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            g_main_loop_quit(r->loop);
        },
        run);
    g_main_loop_run(run->loop);
    Report(*run);
    // Copied out because the Run that holds it is deleted before the return.
    const int status = run->status;
    g_main_loop_unref(run->loop);
    delete run;
    return status;
}
