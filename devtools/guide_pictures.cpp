// Makes the user guide's pictures from the real windows on the simulated
// board, connected and with the content a user sees after using them: each
// picture's steps are an automation script run against the windows, then
// the windows it shows are grabbed and laid on a desktop at their own
// places, under a plain title bar. Beside the pictures goes windows.txt,
// the size and controls of every window as created, which the window tests
// compare with the windows as they are now: a window that changed has
// pictures to make again. Usage: zq_guide_pictures OUTPUT_FOLDER
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/app_icon.h"
#include "app/window_set.h"
#include "automation/script_runner.h"
#include "automation/sim_commands.h"
#include "fields/toolkit_messages.h"
#include "panel/panel_window.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"
#include "ui/context.h"
#include "ui/prompts.h"
#include "ui/window_fit.h"
#include "ui/window_outline.h"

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
    std::fprintf(stderr, "zq_guide_pictures: cannot write %s\n", qPrintable(path));
    return false;
}

// A picture for the MPU write window to load: a colour ramp with a frame
// and a white disc, as a product's splash screen might be.
QString Write_Sample_Picture(const QString& folder) {
    QImage picture(240, 160, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient ramp(0, 0, 240, 160);
    ramp.setColorAt(0, QColor(0, 70, 160));
    ramp.setColorAt(1, QColor(230, 120, 20));
    p.fillRect(picture.rect(), ramp);
    p.setPen(QPen(Qt::white, 4));
    p.drawRect(picture.rect().adjusted(2, 2, -3, -3));
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(120, 80), 40, 40);
    p.end();
    QString path = folder + "/splash.bmp";
    picture.save(path, "BMP");
    return path;
}

// A small logo with transparency, for the pack dialog's list.
QString Write_Logo(const QString& folder) {
    QImage logo(96, 96, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 30, 40));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(logo.rect().adjusted(4, 4, -4, -4), 18, 18);
    p.end();
    QString path = folder + "/logo.png";
    logo.save(path, "PNG");
    return path;
}

// A 1 MiB flash image of counting bytes.
QString Write_Flash_Image(const QString& folder) {
    QByteArray bytes(1 << 20, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    QString path = folder + "/image.bin";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

// One picture: the script that brings the windows to what it shows, and
// the windows (by class; "Panel" the simulated board's panel) it shows.
struct Picture {
    const char* file;
    const char* script;
    std::vector<const char*> windows;
};

// In the guide's order. %1 is the sample picture, %2 the flash image, %3
// the logo. "TPackDialog" is the flash window's "Build From Pictures..."
// dialog.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = {
        {"main_window.png", "", {"TMainForm1", "TStatusForm1", "Panel"}},
        {"draw_window.png",
         "open TDrawForm1\n"
         "set TDrawForm1.Edit9 0xF800\n"
         "choose TDrawForm1.ComboBox1 Fill\n"
         "click TDrawForm1.Button19\n",
         {"TDrawForm1", "Panel"}},
        {"bte_window.png",
         "open TBTEForm2\n"
         "click TBTEForm2.SpeedButton5\n"
         "set TBTEForm2.Edit11 400\n"
         "set TBTEForm2.Edit12 100\n"
         "set TBTEForm2.Edit13 300\n"
         "set TBTEForm2.Edit14 200\n"
         "set TBTEForm2.Edit15 0x07E0\n"
         "click TBTEForm2.SpeedButton16\n",
         {"TBTEForm2", "Panel"}},
        {"pip_window.png",
         "open TPIPForm1\n"
         "click TPIPForm1.SpeedButton3\n"
         "set TPIPForm1.Edit1 256\n"
         "set TPIPForm1.Edit2 160\n"
         "click TPIPForm1.SpeedButton1\n",
         {"TPIPForm1"}},
        {"text_window.png",
         "open TTextForm1\n"
         "page TTextForm1.TabSheet1\n"
         "choose TTextForm1.ComboBox1 24\n"
         "set TTextForm1.Edit8 600\n"
         "set TTextForm1.Edit9 100\n"
         "set TTextForm1.Edit1 0xFFFF\n"
         "set TTextForm1.Edit2 0x001F\n"
         "set TTextForm1.Edit10 40\n"
         "set TTextForm1.Edit11 600\n"
         "set TTextForm1.RichEdit1 Hello, bench!\n"
         "click TTextForm1.Button1\n",
         {"TTextForm1", "Panel"}},
        {"dma_window.png",
         "open TDMAForm1\n"
         "choose TDMAForm1.ComboBox1 Flash On CS0\n"
         "click TDMAForm1.Button3\n",
         {"TDMAForm1"}},
        {"pack_dialog.png",
         "open TFlashForm1\n"
         "click TFlashForm1.RadioButton3\n"
         "click TFlashForm1.PackButton\n"
         "file %3 1\n"
         "click TFlashForm1.AddButton\n"
         "file %1 1\n"
         "click TFlashForm1.AddButton\n"
         "set TFlashForm1.AlignEdit 4096\n",
         {"TPackDialog"}},
        {"mpu_write_window.png",
         "open TMPUWriteForm1\n"
         "file %1 1\n"
         "click TMPUWriteForm1.Button1\n"
         "set TMPUWriteForm1.Edit1 700\n"
         "set TMPUWriteForm1.Edit2 420\n"
         "click TMPUWriteForm1.Button2\n",
         {"TMPUWriteForm1", "Panel"}},
        {"ram_view_window.png", "open TRAMViewForm1\n", {"TRAMViewForm1"}},
        // Grabbed during the program step, at 40 %, from inside a transfer.
        {"flash_window.png",
         "open TFlashForm1\n"
         "click TFlashForm1.RadioButton1\n"
         "file %2 1\n"
         "click TFlashForm1.Button3\n"
         "choose TFlashForm1.ComboBox1 Flash On CS0\n"
         "check TFlashForm1.CheckBox1 1\n",
         {"TFlashForm1"}},
        {"settings_window.png",
         "open TSystemSetForm1\n"
         "page TSystemSetForm1.\"Step1 : PLL\"\n"
         "click TSystemSetForm1.Button2\n"
         "page TSystemSetForm1.\"Step2 : SDRAM\"\n"
         "click TSystemSetForm1.Button1\n"
         "page TSystemSetForm1.\"Setp3 : LCD-1\"\n"
         "click TSystemSetForm1.Button6\n"
         "page TSystemSetForm1.\"Setp4 : LCD-2\"\n"
         "click TSystemSetForm1.Button7\n"
         "page TSystemSetForm1.\"Step5 : MPU I/F\"\n"
         "click TSystemSetForm1.Button9\n"
         "page TSystemSetForm1.\"Step6 : RAM Configuration\"\n"
         "click TSystemSetForm1.Button8\n"
         "page TSystemSetForm1.\"Finish\"\n",
         {"TSystemSetForm1"}},
        {"record_window.png", "open TRecordForm1\n", {"TRecordForm1"}},
    };
    return pictures;
}

// Runs a picture's script against the windows; false, with the script's
// own report on stderr, when a step did not hold.
bool Run_Script(const QString& text, const zq::ScriptHooks& hooks, const QString& folder) {
    const QString path = folder + "/picture.zqs";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(text.toUtf8());
    file.close();
    return zq::ScriptRunner(path, hooks).Run() == 0;
}

// Presses the flash window's Auto and grabs the window once the program
// step has reached 40 %.
bool Grab_Flash_At_40(zq::sim::SimulatedUsb& usb, QWidget* flash, const QString& path) {
    auto* gauge = flash->findChild<QProgressBar*>("CGauge1");
    auto* auto_button = flash->findChild<QPushButton*>("Button7");
    if (!gauge || !auto_button) return false;
    bool saved = false;
    std::function<void()> look = [&] {
        const double done = double(gauge->value() - gauge->minimum()) /
                            std::max(1, gauge->maximum() - gauge->minimum());
        if (!saved && done >= 0.4) {
            saved = Save(Desktop({flash}), path);
            return;
        }
        if (!saved) {
            usb.act_after = 1;
            usb.on_transfers_passed = look;
        }
    };
    usb.act_after = 1;
    usb.on_transfers_passed = look;
    auto_button->click();
    usb.act_after = -1;
    usb.on_transfers_passed = nullptr;
    return saved;
}

// The size and controls of every window as created, for the window tests.
bool Write_Outlines(const zq::WindowSet& windows, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    for (QWidget* w : windows.all) file.write(zq::Window_Outline(w).toUtf8());
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zq_guide_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir scratch;
    QApplication::setApplicationName(zq::kApplicationTitle);
    QApplication::setWindowIcon(zq::Application_Icon());
    zq::prompts().Set_Scripted(true);

    zq::sim::Options options;
    options.erase_ms = 20;
    auto usb = zq::sim::SimulatedUsb::With_Board(options);
    zq::BridgeLink link(*usb);
    zq::Context context;
    context.link = &link;
    const zq::WindowSet windows =
        zq::Create_Windows(context, QString("Simulated board: ZQ%1 (no USB hardware in use)")
                                        .arg(zq::sim::Model_Digits(options.model)));
    // The windows as created, before the panel joins the main window.
    int failed = Write_Outlines(windows, out + "/windows.txt") ? 0 : 1;
    zq::PanelWindow panel(*usb->board());
    usb->board()->on_display_changed = [&panel] { panel.Display_Changed(); };
    zq::Own_By_Main(&panel, windows.main);
    zq::Keep_Window_On_Screen(&panel);

    zq::ScriptHooks hooks;
    hooks.find_form = [&](const QString& cls) -> QWidget* {
        if (cls == "Panel") return &panel;
        if (cls == "TPackDialog")
            return zq::Find_Window(windows, "TFlashForm1")->findChild<QDialog*>();
        return zq::Find_Window(windows, cls);
    };
    hooks.open_form = [&](const QString& cls) { return windows.main->Open_Window(cls); };
    hooks.can_open = [&](const QString& cls) { return windows.main->Can_Open(cls); };
    hooks.sim_command = [&](const zq::SimCommand& command) {
        return zq::Run_Sim_Command(*usb, panel, command);
    };

    const QString sample = Write_Sample_Picture(scratch.path());
    const QString image = Write_Flash_Image(scratch.path());
    const QString logo = Write_Logo(scratch.path());
    QTimer::singleShot(0, [&] {
        windows.main->show();
        zq::Place_Panel(panel, windows.main, windows.status);
        panel.show();
        QApplication::processEvents();
        for (const Picture& picture : Pictures()) {
            const QString path = out + "/" + picture.file;
            const QString script = QString(picture.script)
                                       .replace("%1", sample)
                                       .replace("%2", image)
                                       .replace("%3", logo);
            if (!Run_Script(script, hooks, scratch.path())) {
                std::fprintf(stderr, "zq_guide_pictures: the steps of %s failed\n", picture.file);
                ++failed;
                continue;
            }
            std::vector<QWidget*> shown;
            for (const char* cls : picture.windows) {
                QWidget* w = hooks.find_form(cls);
                if (!w) {
                    std::fprintf(stderr, "zq_guide_pictures: %s: no window %s\n", picture.file,
                                 cls);
                    ++failed;
                    continue;
                }
                shown.push_back(w);
            }
            if (shown.size() != picture.windows.size()) continue;
            // The panel beside the window that drew on it, at half size.
            if (shown.size() == 2 && shown[1] == &panel && shown[0] != windows.main) {
                panel.Set_Zoom(50);
                panel.move(shown[0]->frameGeometry().right() + 12, shown[0]->y());
            }
            QApplication::processEvents();
            const bool saved = QString(picture.file) == "flash_window.png"
                                   ? Grab_Flash_At_40(*usb, shown[0], path)
                                   : Save(Desktop(shown), path);
            if (!saved) ++failed;
            for (QWidget* w : shown)
                if (w != windows.main && w != windows.status && w != &panel) w->hide();
        }
        QApplication::exit(failed ? 1 : 0);
    });
    return app.exec();
}
