// The user guide's pictures show the windows as they are: beside them,
// docs/pictures/windows.txt keeps every window's size and controls as the
// picture script found them. A window that has changed size or gained or
// lost a control since fails here until scripts/guide_pictures.sh has made
// the pictures again. Runs on the screen the pictures are made on
// (docs/pictures/screen.json), so the sizes compare; no picture is drawn.
#include <QFile>
#include <QStringList>
#include <QtTest>

#include <memory>

#include "app/window_set.h"
#include "fields/toolkit_messages.h"
#include "link/bridge_link.h"
#include "sim/usb_sim.h"
#include "ui/context.h"
#include "ui/prompts.h"
#include "ui/window_outline.h"

using namespace zq;

namespace {

// "TDrawForm1 650x520\n  QPushButton Button19\n..." split per window.
QMap<QString, QString> Outlines_By_Window(const QString& text) {
    QMap<QString, QString> outlines;
    QString window;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(' ')) window = line.section(' ', 0, 0);
        outlines[window] += line + "\n";
    }
    return outlines;
}

// The lines only one of the two outlines has, marked - (kept) and + (now).
QString Difference(const QString& kept, const QString& now) {
    const QStringList a = kept.split('\n', Qt::SkipEmptyParts);
    const QStringList b = now.split('\n', Qt::SkipEmptyParts);
    QString out;
    for (const QString& line : a)
        if (!b.contains(line)) out += "  - " + line.trimmed() + "\n";
    for (const QString& line : b)
        if (!a.contains(line)) out += "  + " + line.trimmed() + "\n";
    return out;
}

}  // namespace

class GuidePicturesTest : public QObject {
    Q_OBJECT
private slots:
    void Every_Window_Is_As_Its_Picture_Shows() {
        QFile kept_file(ZQ_SOURCE_DIR "/docs/pictures/windows.txt");
        QVERIFY2(kept_file.open(QIODevice::ReadOnly), "docs/pictures/windows.txt is missing");
        const QMap<QString, QString> kept =
            Outlines_By_Window(QString::fromUtf8(kept_file.readAll()));

        prompts().Set_Scripted(true);
        auto usb = sim::SimulatedUsb::With_Board(sim::Options{});
        BridgeLink link(*usb);
        Context context;
        context.link = &link;
        const WindowSet windows =
            Create_Windows(context, QString("Simulated board: ZQ%1 (no USB hardware in use)")
                                        .arg(sim::Model_Digits(sim::Options{}.model)));
        const std::unique_ptr<TMainForm1> owner(windows.main);

        QString changed;
        QStringList now_names;
        for (QWidget* w : windows.all) {
            const QString now = Window_Outline(w);
            const QString name = now.section(' ', 0, 0);
            now_names << name;
            if (!kept.contains(name))
                changed += name + " is new\n";
            else if (kept[name] != now)
                changed += name + ":\n" + Difference(kept[name], now);
        }
        for (const QString& name : kept.keys())
            if (!now_names.contains(name)) changed += name + " is gone\n";
        QVERIFY2(changed.isEmpty(),
                 qPrintable("windows changed since their pictures were made; run "
                            "scripts/guide_pictures.sh and look at the pictures:\n" +
                            changed));
    }
};

QTEST_MAIN(GuidePicturesTest)
#include "guide_pictures_uitest.moc"
