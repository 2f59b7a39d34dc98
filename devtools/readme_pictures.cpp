// Makes the README's pictures from the real windows on the simulated board:
// what a newcomer first sees (main, status and panel windows), and the
// drawing window after a run. Each window is grabbed and laid on a desktop
// at its own place, under a plain title bar, so the pictures stay true when
// a window changes. Usage: zq_readme_pictures OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/app_icon.h"
#include "ui/context.h"
#include "panel/panel_window.h"
#include "ui/prompts.h"
#include "ui/window_fit.h"
#include "app/window_set.h"
#include "fields/toolkit_messages.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"

namespace {

constexpr int kTitleHeight = 24;

// The windows as they stand on the screen, cropped to the part they cover.
QImage Desktop(const std::vector<QWidget*>& windows) {
    QRect covered;
    for (QWidget* w : windows) covered |= w->geometry().adjusted(0, -kTitleHeight, 0, 0);
    covered.adjust(-8, -8, 8, 8);
    QImage desk(covered.size(), QImage::Format_RGB32);
    desk.fill(QColor(58, 76, 92));
    QPainter p(&desk);
    const QIcon icon = zq::Application_Icon();
    for (QWidget* w : windows) {
        const QRect at = w->geometry().translated(-covered.topLeft());
        const QRect title(at.left(), at.top() - kTitleHeight, at.width(), kTitleHeight);
        p.fillRect(title.adjusted(-1, 0, 1, 0), QColor(225, 228, 232));
        p.drawPixmap(title.left() + 4, title.top() + 4, icon.pixmap(16, 16));
        p.setPen(Qt::black);
        p.drawText(title.adjusted(26, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   w->windowTitle());
        p.drawPixmap(at.topLeft(), w->grab());
        p.setPen(QColor(90, 90, 90));
        p.drawRect(title.united(at).adjusted(-1, 0, 0, 0));
    }
    return desk;
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) {
        std::printf("wrote %s (%dx%d)\n", qPrintable(path), image.width(), image.height());
        return true;
    }
    std::fprintf(stderr, "zq_readme_pictures: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zq_readme_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QApplication::setApplicationName(zq::kApplicationTitle);
    QApplication::setWindowIcon(zq::Application_Icon());
    zq::prompts().Set_Scripted(true);

    auto usb = zq::sim::SimulatedUsb::With_Board(zq::sim::Options{});
    zq::BridgeLink link(*usb);
    zq::context().link = &link;
    zq::WindowSet windows =
        zq::Create_Windows(QString("Simulated board: ZQ%1 (no USB hardware in use)")
                               .arg(zq::sim::Model_Digits(zq::sim::Options{}.model)));
    zq::PanelWindow panel(*usb->board());
    usb->board()->on_display_changed = [&panel] { panel.Display_Changed(); };
    zq::Own_By_Main(&panel, windows.main);
    zq::Keep_Window_On_Screen(&panel);

    int failed = 0;
    QTimer::singleShot(0, [&] {
        windows.main->show();
        zq::Place_Panel(panel, windows.main, windows.status);
        panel.show();
        QApplication::processEvents();
        if (!Save(Desktop({windows.main, windows.status, &panel}), out + "/main_window.png"))
            ++failed;

        windows.main->Open_Window("TDrawForm1");
        QWidget* draw = zq::Find_Window(windows, "TDrawForm1");
        if (auto* run = draw->findChild<QPushButton*>("Button19")) run->click();
        QApplication::processEvents();
        // The drawing window beside the panel that shows what it drew.
        panel.move(draw->frameGeometry().right() + 12, draw->y());
        panel.Set_Zoom(50);
        QApplication::processEvents();
        if (!Save(Desktop({draw, &panel}), out + "/draw_window.png")) ++failed;
        QApplication::exit(failed ? 1 : 0);
    });
    return app.exec();
}
