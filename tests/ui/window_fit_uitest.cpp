// Windows kept inside the screen's available area: the rule itself, a
// window larger than the screen made smaller with its content scrolling,
// and every window of the tool on small, scaled and large-text screens.
// Each screen runs in a child process of this test, since the screen, the
// scale and the text size are fixed when the application starts.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <memory>

#include "ui/context.h"
#include "app/main_form.h"
#include "panel/panel_window.h"
#include "ui/prompts.h"
#include "ui/window_fit.h"
#include "app/window_set.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"
#include "tests/app/tool_windows.h"

using namespace zq;

namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    const char* variable;  // set in the child's environment
    const char* value;
    // Windows whose whole content must have room below the main window on
    // this screen (class names, comma-separated), with no scrolling.
    const char* fit_below = "";
};
const ScreenCase kScreens[] = {
    {"1920x1080", 1920, 1080, "QT_FONT_DPI", "96", "TBTEForm2"},
    {"1920x1080, 144 dpi text", 1920, 1080, "QT_FONT_DPI", "144"},
    {"1366x768, 144 dpi text", 1366, 768, "QT_FONT_DPI", "144"},
    {"2560x1600, scale 2", 2560, 1600, "QT_SCALE_FACTOR", "2", "TBTEForm2"},
    {"1920x1080, scale 2", 1920, 1080, "QT_SCALE_FACTOR", "2"},
    {"1024x600", 1024, 600, "QT_FONT_DPI", "96"},
};
constexpr const char* kFitBelowVariable = "ZQ_FIT_BELOW_MAIN";

QString Describe(const QWidget* w) {
    const QRect f = w->frameGeometry();
    return QString("%1 at %2,%3 size %4x%5")
        .arg(Class_Name(w))
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height());
}

}  // namespace

// Runs in the child: every window of the tool, opened as a user would,
// must lie wholly inside the available area.
class EveryWindowOnScreen : public QObject {
    Q_OBJECT

    void Expect_Inside(const QWidget* w) {
        QTest::qWait(20);  // the frame check after showing
        const QRect area = Available_Area(w);
        QVERIFY2(area.contains(w->frameGeometry()),
                 qPrintable(Describe(w) + " outside " +
                            QString("%1x%2").arg(area.width()).arg(area.height())));
        // On the screen's own pixels too: at a fractional scale the place
        // and the size are rounded each on its own.
        const qreal scale = w->devicePixelRatioF();
        const auto device = [scale](int v) { return qRound(v * scale); };
        const QRect f = w->frameGeometry();
        const QRect pixels(device(f.x()), device(f.y()), device(f.width()), device(f.height()));
        const QRect screen(device(area.x()), device(area.y()), device(area.width()),
                           device(area.height()));
        QVERIFY2(screen.contains(pixels),
                 qPrintable(QString("%1: pixels %2,%3 %4x%5 outside %6x%7 at scale %8")
                                .arg(Describe(w))
                                .arg(pixels.x())
                                .arg(pixels.y())
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(screen.width())
                                .arg(screen.height())
                                .arg(scale)));
    }

    // Every window opens just below the main window, never over it: one
    // too tall for the room there is made shorter. One named in fit_below
    // must have the room without that.
    void Expect_Below_Main(const QWidget* main, const QWidget* w, const QStringList& fit_below) {
        const int below = main->frameGeometry().bottom() + 1;
        QVERIFY2(w->frameGeometry().top() == below,
                 qPrintable(Describe(w) + ", below the main window at " + QString::number(below)));
        const bool scrolled =
            w->findChild<QScrollArea*>("ScrolledWindowContent", Qt::FindDirectChildrenOnly);
        QVERIFY2(!scrolled || !fit_below.contains(Class_Name(w)),
                 qPrintable(Describe(w) + ": its content scrolls below the main window"));
    }

private slots:
    void everyWindowOpensInsideTheArea() {
        // Without the connection pictures beside this test the main window
        // stays unconnected (other tests add and remove them); the status
        // window is shown by hand instead.
        test::ToolWindows tool;
        WindowSet& set = tool.set;
        set.main->show();
        set.status->show();
        Expect_Inside(set.main);
        Expect_Inside(set.status);

        PanelWindow panel(*tool.usb->board());
        Own_By_Main(&panel, set.main);
        Keep_Window_On_Screen(&panel);
        Place_Panel(panel, set.main, set.status);
        panel.show();
        Expect_Inside(&panel);

        const QStringList fit_below =
            qEnvironmentVariable(kFitBelowVariable).split(',', Qt::SkipEmptyParts);
        for (QWidget* w : set.all) {
            if (w == set.main || w == set.status) continue;
            w->show();
            Expect_Inside(w);
            Expect_Below_Main(set.main, w, fit_below);
            // Not on the task bar of its own: a window owned by the main one.
            QCOMPARE(w->parentWidget(), static_cast<QWidget*>(set.main));
            QVERIFY(w->isWindow());
            w->hide();
        }
        // Every control is still found by its name after any rearranging.
        QWidget* draw = Find_Window(set, "TDrawForm1");
        QVERIFY(draw->findChild<QLineEdit*>("Edit1"));
        QVERIFY(draw->findChild<QWidget*>("Memo1"));
        panel.setParent(nullptr);
    }
};

class WindowFitTest : public QObject {
    Q_OBJECT

private slots:
    void fitFrame_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("fits: unchanged") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
        QTest::newRow("past the right edge: moved in")
            << QRect(1896, 0, 600, 400) << QRect(1320, 0, 600, 400);
        QTest::newRow("past the bottom: moved up")
            << QRect(0, 246, 941, 926) << QRect(0, 1080 - 926, 941, 926);
        QTest::newRow("above and left: moved down and right")
            << QRect(-50, -10, 300, 200) << QRect(0, 0, 300, 200);
        QTest::newRow("taller than the area: made smaller")
            << QRect(0, 246, 941, 1300) << QRect(0, 0, 941, 1080);
        QTest::newRow("larger both ways") << QRect(500, 500, 3000, 2000) << QRect(0, 0, 1920, 1080);
    }
    void fitFrame() {
        QFETCH(QRect, frame);
        QFETCH(QRect, fitted);
        QCOMPARE(Fit_Frame(frame, QRect(0, 0, 1920, 1080)), fitted);
        // An area that does not start at the origin (a task bar at the top).
        QCOMPARE(Fit_Frame(frame.translated(0, 40), QRect(0, 40, 1920, 1080)),
                 fitted.translated(0, 40));
    }

    void windowLargerThanTheAreaScrollsItsContent() {
        const QRect area = Available_Area(nullptr);
        QWidget window;
        window.setObjectName("Big");
        auto* layout = new QVBoxLayout(&window);
        auto* tall = new QLabel("tall content");
        tall->setObjectName("Tall");
        tall->setMinimumSize(area.width() / 2, area.height() * 2);
        layout->addWidget(tall);
        auto* field = new QLineEdit(&window);
        field->setObjectName("Field");
        layout->addWidget(field);
        auto* loose = new QLabel("placed by hand", &window);  // outside the layout
        loose->setObjectName("Loose");
        loose->move(5, 7);
        Keep_Window_On_Screen(&window);
        window.move(area.left() + 40, area.top() + 100);
        window.show();
        QTest::qWait(20);
        QVERIFY2(area.contains(window.frameGeometry()), qPrintable(Describe(&window)));
        auto* scroll = window.findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(window.findChild<QLineEdit*>("Field"), field);
        QCOMPARE(window.findChild<QLabel*>("Loose")->pos(), QPoint(5, 7));
        QCOMPARE(window.x(), area.left() + 40);  // moved only as far as needed

        // Showing it again does not wrap it twice.
        window.hide();
        window.show();
        QTest::qWait(20);
        QCOMPARE(window.findChildren<QScrollArea*>().size(), qsizetype(1));
    }

    void windowThatFitsKeepsItsPlaceAndSize() {
        QWidget window;
        Keep_Window_On_Screen(&window);
        const QRect area = Available_Area(nullptr);
        window.resize(300, 200);
        window.move(area.left() + 10, area.top() + 20);
        window.show();
        QTest::qWait(20);
        QCOMPARE(window.size(), QSize(300, 200));
        QCOMPARE(window.pos(), QPoint(area.left() + 10, area.top() + 20));
        QVERIFY(!window.findChild<QScrollArea*>());
    }

    void everyWindowInsideOnSmallScaledAndLargeTextScreens_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kScreens)); ++i) QTest::newRow(kScreens[i].name) << i;
    }
    void everyWindowInsideOnSmallScaledAndLargeTextScreens() {
        QFETCH(int, index);
        const ScreenCase& c = kScreens[index];
        QTemporaryDir dir;
        QJsonObject screen{{"name", "test"},
                           {"x", 0},
                           {"y", 0},
                           {"width", c.width},
                           {"height", c.height},
                           {"logicalDpi", 96},
                           {"logicalBaseDpi", 96},
                           {"dpr", 1}};
        QJsonObject config{{"screens", QJsonArray{screen}}};
        const QString path = dir.filePath("screen.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(config).toJson());
        file.close();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + path);
        env.insert(c.variable, c.value);
        env.insert(kFitBelowVariable, c.fit_below);
        env.insert("ZQ_WINDOW_FIT_CHILD", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        // The whole report: a failure's own message is cut short.
        if (!passed) std::fputs(qPrintable(output), stderr);
        QVERIFY2(passed, "the child failed: its report is above");
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZQ_WINDOW_FIT_CHILD")) {
        EveryWindowOnScreen child;
        return QTest::qExec(&child, argc, argv);
    }
    WindowFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_fit_uitest.moc"
