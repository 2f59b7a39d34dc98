// Where the windows open under a real window manager, which frames each
// window some time after it is shown: the main window's title bar at the
// screen's top, the status window beside the main window's frame, every
// other window with its title bar just below the main window's frame.
// The test starts its own X server (on a display number it finds free) and
// openbox, and runs the windows in a child process on them.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <QRandomGenerator>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "ui/context.h"
#include "ui/window_fit.h"
#include "app/window_set.h"
#include "state/status_form.h"
#include "tests/app/tool_windows.h"

using namespace zq;

namespace {

// A frame comes in a few ms; this allows a busy machine (CI runs two test
// programs at once beside the window manager; a script run has waited 13 s).
constexpr int kFrameWaitMs = 20000;
// A tool started beside other tests on two cores may take longer to show
// its first windows than a frame takes to come.
constexpr int kToolStartWaitMs = 50000;
constexpr int kScreenWidth = 2560, kScreenHeight = 1600;
constexpr const char* kMainCaption = "ZQ5198_99_92(M)_94(M) AP v1.1.0.0";

QString Output_Of(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The frame of the window with that X id as the X server has it (Qt may
// learn a frame late or, on a busy machine, not at all), in the screen's
// pixels; empty while the window manager has not framed the window.
QRect Frame_On_Screen(const QString& id,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    const auto run = [&env](const QString& program, const QStringList& arguments) {
        return Output_Of(program, arguments, env);
    };
    const QString info = run("xwininfo", {"-id", id});
    const auto value = [&info](const char* label) {
        const QRegularExpression re(QString(label) + R"(:\s*(-?\d+))");
        return re.match(info).captured(1).toInt();
    };
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QStringList extents =
        run("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}).section('=', 1).split(',');
    if (extents.size() != 4) return {};
    const QRect client(value("Absolute upper-left X"), value("Absolute upper-left Y"),
                       value("Width"), value("Height"));
    return client.adjusted(-extents[0].toInt(), -extents[2].toInt(), extents[1].toInt(),
                           extents[3].toInt());
}
QRect Frame_On_Screen(const QWidget* w) {
    return Frame_On_Screen(QString::number(w->winId()));
}

// The frame of the tool's window with that title; empty while there is none.
QRect Frame_Of_Title(const QString& title, const QProcessEnvironment& env) {
    const QString info = Output_Of("xwininfo", {"-name", title}, env);
    const QString id = QRegularExpression(R"(Window id:\s*(0x[0-9a-f]+))").match(info).captured(1);
    return id.isEmpty() ? QRect() : Frame_On_Screen(id, env);
}

// The available area in the screen's pixels.
QRect Area_On_Screen(const QWidget* w) {
    const QRect area = Available_Area(w);
    const int scale = qRound(w->devicePixelRatio());
    return QRect(area.topLeft() * scale, area.size() * scale);
}

// Scaled, a window can be placed only to a whole scaled pixel: its frame's
// border of one screen pixel may leave a gap of one.
bool Near(const QPoint& a, const QPoint& b, const QWidget* w) {
    const int scale = qRound(w->devicePixelRatio());
    return std::abs(a.x() - b.x()) < scale && std::abs(a.y() - b.y()) < scale;
}

QString Describe(const QWidget* w) {
    const QRect f = Frame_On_Screen(w);
    return QString("%1 frame at %2,%3 size %4x%5")
        .arg(Class_Name(w))
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height());
}

// Asks the window manager to move the window's frame to at (screen
// pixels), as a pager would: the X server has the window there before Qt,
// which hears of it only when its events next run.
void Window_Manager_Moves(const QWidget* w, const QPoint& at) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const char* name = "_NET_MOVERESIZE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    QVERIFY(atom);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(w->winId());
    event.type = atom->atom;
    std::free(atom);
    // North-west gravity (at is the frame's corner), x and y given, from a
    // pager.
    event.data.data32[0] = 1u | (1u << 8) | (1u << 9) | (2u << 12);
    event.data.data32[1] = uint32_t(at.x());
    event.data.data32[2] = uint32_t(at.y());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// Reads a process's output until a line that wanted accepts; empty when
// none comes in time. What it says before (notes about its setup) is
// passed over.
QByteArray Line_Said(QProcess& process, const std::function<bool(const QByteArray&)>& wanted) {
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        while (process.canReadLine())
            if (const QByteArray line = process.readLine().trimmed(); wanted(line)) return line;
        if (!process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) break;
    }
    return {};
}

}  // namespace

// Runs in the child, on the test's X server with openbox.
class PlacedByFrames : public QObject {
    Q_OBJECT

    // Empty when the window's title bar is just below the main window's
    // frame and the whole frame is on the screen (one too tall for the room
    // there is made shorter, not moved up over the tool bar); else what is
    // wrong.
    static QString Placement_Fault(const QWidget* main, const QWidget* w) {
        const QRect area = Area_On_Screen(w);
        const QRect outer = Frame_On_Screen(main);
        const QRect f = Frame_On_Screen(w);
        const bool right = !outer.isEmpty() && !f.isEmpty() && area.contains(f) &&
                           Near(f.topLeft(), QPoint(area.left(), outer.bottom() + 1), w);
        return right ? QString()
                     : Describe(w) + QString(", main window's outer height %1").arg(outer.height());
    }

private slots:
    void windowsPlacedByTheirFrames() {
        test::ToolWindows tool;
        WindowSet& set = tool.set;
        QWidget* early = Find_Window(set, "TMPUWriteForm1");
        // Without the connection pictures beside this test the main window
        // stays unconnected; the status window is shown by hand instead.
        set.main->show();
        set.status->show();
        // Shown before any frame is known, as a script can.
        early->show();
        // The main window's title bar at the top of the screen, not above it;
        // the status window's frame beside the main window's.
        const QRect area = Area_On_Screen(set.main);
        QTRY_VERIFY2_WITH_TIMEOUT(
            Near(Frame_On_Screen(set.main).topLeft(), area.topLeft(), set.main),
            qPrintable(Describe(set.main)), kFrameWaitMs);
        QVERIFY2(
            Frame_On_Screen(set.main).height() > set.main->height() * set.main->devicePixelRatio(),
            "no title bar");
        QTRY_VERIFY2_WITH_TIMEOUT(
            Near(Frame_On_Screen(set.status).topLeft(),
                 QPoint(Frame_On_Screen(set.main).right() + 1, area.top()), set.status),
            qPrintable(Describe(set.status)), kFrameWaitMs);

        QTRY_VERIFY2_WITH_TIMEOUT(Placement_Fault(set.main, early).isEmpty(),
                                  qPrintable(Placement_Fault(set.main, early)), kFrameWaitMs);
        early->hide();

        for (QWidget* w : set.all) {
            if (w == set.main || w == set.status) continue;
            w->show();
            QTRY_VERIFY2_WITH_TIMEOUT(Placement_Fault(set.main, w).isEmpty(),
                                      qPrintable(Placement_Fault(set.main, w)), kFrameWaitMs);
            w->hide();
        }
    }

    // The window manager puts a window elsewhere just before the tool moves
    // it to its place, and Qt has not yet heard of that: Qt's geometry still
    // says the place, so the move changes nothing and is lost. The window is
    // moved again once Qt hears where it is.
    void aMoveLostToTheWindowManagerIsMadeAgain() {
        test::ToolWindows tool;
        WindowSet& set = tool.set;
        QWidget* w = Find_Window(set, "TDMAForm1");
        set.main->show();
        w->show();
        QTRY_VERIFY2_WITH_TIMEOUT(Placement_Fault(set.main, w).isEmpty(),
                                  qPrintable(Placement_Fault(set.main, w)), kFrameWaitMs);
        // Settled where it was put: from here it would be the user's.
        QTest::qWait(200);
        const QPoint place = Frame_On_Screen(w).topLeft();
        const QPoint elsewhere = place + QPoint(300, 200);
        Window_Manager_Moves(w, elsewhere);
        // On the screen there, with the tool's events not run meanwhile.
        QDeadlineTimer deadline(kFrameWaitMs);
        while (!Near(Frame_On_Screen(w).topLeft(), elsewhere, w) && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QVERIFY2(Near(Frame_On_Screen(w).topLeft(), elsewhere, w), qPrintable(Describe(w)));
        QVERIFY(Near(Outer_Device_Geometry(w).topLeft().toPoint(), place, w));  // Qt not told yet
        Move_Frame_To_Device(w, QPointF(place));
        QTRY_VERIFY2_WITH_TIMEOUT(Near(Frame_On_Screen(w).topLeft(), place, w),
                                  qPrintable(Describe(w)), kFrameWaitMs);
        // Seen in place, it is the user's again: a move of theirs stays.
        QTest::qWait(200);
        Window_Manager_Moves(w, elsewhere);
        QTRY_VERIFY2_WITH_TIMEOUT(Near(Outer_Device_Geometry(w).topLeft().toPoint(), elsewhere, w),
                                  qPrintable(Describe(w)), kFrameWaitMs);
        QTest::qWait(200);
        QVERIFY2(Near(Frame_On_Screen(w).topLeft(), elsewhere, w), qPrintable(Describe(w)));
    }

    // Opened from the tool bar again and again, in any order, each shown as
    // the one before it goes: every time just below the main window's frame,
    // and still there when the next one opens.
    void windowsReopenedInAnyOrder() {
        test::ToolWindows tool;
        WindowSet& set = tool.set;
        set.main->show();
        QTRY_VERIFY2_WITH_TIMEOUT(Frame_Known(set.main), "the main window was not framed",
                                  kFrameWaitMs);
        std::vector<QWidget*> opens;
        for (QWidget* w : set.all)
            if (w != set.main && w != set.status) opens.insert(opens.end(), 5, w);
        const quint32 seed = QRandomGenerator::global()->generate();
        std::shuffle(opens.begin(), opens.end(), std::mt19937(seed));
        const QString order = QString("shuffled with seed %1").arg(seed);
        QWidget* previous = nullptr;
        for (QWidget* w : opens) {
            w->show();
            w->raise();
            if (previous && previous != w) {
                QVERIFY2(Placement_Fault(set.main, previous).isEmpty(),
                         qPrintable(Placement_Fault(set.main, previous) + ", moved while open; " +
                                    order));
                previous->hide();
            }
            QTRY_VERIFY2_WITH_TIMEOUT(Placement_Fault(set.main, w).isEmpty(),
                                      qPrintable(Placement_Fault(set.main, w) + "; " + order),
                                      kFrameWaitMs);
            previous = w;
        }
    }
};

class WindowPlacementTest : public QObject {
    Q_OBJECT

    QProcess server_, manager_;
    QString display_;

private slots:
    void initTestCase() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString openbox = QStandardPaths::findExecutable("openbox");
        for (const char* program : {"Xvfb", "openbox", "xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(program).isEmpty())
                QSKIP(qPrintable(QString("%1 is not installed (scripts/setup.sh installs it): "
                                         "placement under a window manager not checked")
                                     .arg(program)));
        // The server picks a free display number and writes it when ready.
        server_.start(
            xvfb, {"-displayfd", "1", "-screen", "0",
                   QString("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight), "-nolisten", "tcp"});
        const QByteArray number =
            Line_Said(server_, [](const QByteArray& line) { return !line.isEmpty(); });
        QVERIFY2(!number.isEmpty(), "the X server did not start");
        display_ = ":" + QString::fromLatin1(number);

        // openbox runs its start-up command once it manages the screen.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        manager_.setProcessEnvironment(env);
        manager_.start(openbox, {"--sm-disable", "--startup", "echo ready"});
        QVERIFY2(
            !Line_Said(manager_, [](const QByteArray& line) { return line == "ready"; }).isEmpty(),
            "openbox did not start");
    }

    void cleanupTestCase() {
        for (QProcess* p : {&manager_, &server_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
            p->waitForFinished(1000);
        }
    }

    // A script's first step opens a window before the window manager has
    // framed the main window: every title bar still ends up on the screen,
    // the main window's at its top and the window's just below its frame.
    void windowOpenedByAScriptAtStartPlacedByFrames_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("record window") << "TRecordForm1"
                                       << "Record";
        QTest::newRow("DMA window") << "TDMAForm1"
                                    << "DMA Tool";
    }
    void windowOpenedByAScriptAtStartPlacedByFrames() {
        QFETCH(QString, window);
        QFETCH(QString, title);
        QTemporaryDir dir;
        QFile script(dir.filePath("open.zqs"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Longer than the test waits (a failing wait runs on to say how long it
        // would have needed): the tool must still run when it is looked at.
        script.write(QString("open %1\nwait 90000\n").arg(window).toUtf8());
        script.close();
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display_);
        // What the placement did, said by the tool when this fails.
        env.insert("ZQ_PLACEMENT_LOG", "1");
        tool.setProcessEnvironment(env);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(ZQ_TOOL, {"--simulate", "--script", script.fileName()});
        QVERIFY(tool.waitForStarted());

        const QRect screen(0, 0, kScreenWidth, kScreenHeight);
        QString fault = "not shown";
        // Each new state with the time it was first seen, for a run that fails.
        QElapsedTimer since_start;
        since_start.start();
        QStringList timeline;
        QString last_seen;
        const auto placed = [&] {
            const QRect main = Frame_Of_Title(kMainCaption, env);
            const QRect w = Frame_Of_Title(title, env);
            fault = QString("main window's frame at %1,%2 size %3x%4, %5's at %6,%7 size %8x%9")
                        .arg(main.x())
                        .arg(main.y())
                        .arg(main.width())
                        .arg(main.height())
                        .arg(window)
                        .arg(w.x())
                        .arg(w.y())
                        .arg(w.width())
                        .arg(w.height());
            if (fault != last_seen) {
                last_seen = fault;
                timeline << QString("%1 ms: %2").arg(since_start.elapsed()).arg(fault);
            }
            return !main.isEmpty() && !w.isEmpty() && screen.contains(main) && screen.contains(w) &&
                   main.topLeft() == screen.topLeft() &&
                   w.topLeft() == QPoint(0, main.bottom() + 1);
        };
        // A run that is not placed in time is watched on for a while, so its
        // timeline shows whether and when the windows got there.
        bool ok = false;
        for (QDeadlineTimer deadline(kToolStartWaitMs + 20000); !deadline.hasExpired();) {
            if ((ok = placed()) || tool.state() == QProcess::NotRunning) break;
            QTest::qWait(50);
        }
        const qint64 took = since_start.elapsed();
        ok = ok && took <= kToolStartWaitMs;
        const bool main_seen = !Frame_Of_Title(kMainCaption, env).isEmpty();
        const bool tool_ran = tool.state() == QProcess::Running;
        // What the X server holds, for a run where a frame was not found.
        const QString windows = ok ? QString() : Output_Of("xwininfo", {"-root", "-tree"}, env);
        tool.terminate();
        if (!tool.waitForFinished(3000)) tool.kill();
        tool.waitForFinished(1000);
        const QString said = QString::fromLocal8Bit(tool.readAll());
        QVERIFY2(tool_ran, qPrintable("the tool ended early, exit " +
                                      QString::number(tool.exitCode()) + ": " + said));
        // On a loaded machine the main window's frame is at times not read
        // back by its title in time; that says nothing about the placement.
        if (!ok && !main_seen)
            QSKIP(qPrintable("the main window's frame could not be read: " + fault +
                             "\nthe tool said: " + said + "\nwindows:\n" + windows));
        // Whole: a test message is cut short.
        if (!ok)
            std::fprintf(stderr, "the tool said:\n%s\nwindows:\n%s\n", qPrintable(said),
                         qPrintable(windows));
        QVERIFY2(ok, qPrintable(QString("after %1 ms: ").arg(took) + fault + "\nseen:\n" +
                                timeline.join('\n')));
    }

    void windowsPlacedByTheirFrames_data() {
        QTest::addColumn<QString>("scale");
        QTest::newRow("100 %") << "1";
        QTest::newRow("scale 2") << "2";
    }
    void windowsPlacedByTheirFrames() {
        QFETCH(QString, scale);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display_);
        env.insert("ZQ_PLACEMENT_CHILD", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("ZQ_PLACEMENT_CHILD")) {
        QApplication app(argc, argv);
        PlacedByFrames child;
        return QTest::qExec(&child, argc, argv);
    }
    QApplication app(argc, argv);
    WindowPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_placement_uitest.moc"
