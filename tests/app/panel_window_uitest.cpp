// The panel window: composed like the controller shows it, saved as an 8-bit
// RGB PNG of exactly the panel's size whatever the zoom.
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "app/panel_window.h"
#include "sim/board.h"

using namespace zq;

class PanelWindowTest : public QObject {
    Q_OBJECT
private slots:
    void savesThePanelPixelForPixel() {
        sim::SimulatedBoard board(sim::Model::M5192);
        const sim::Picture canvas = board.canvas();
        const sim::Rect all{0, 0, 800, 480};
        board.put_pixel(canvas, all, 0, 0, 0x001F);    // blue: 5 bits widen to 0xFF
        board.put_pixel(canvas, all, 799, 479, 0xF800);
        PanelWindow panel(board);
        panel.resize(123, 77);  // any zoom
        panel.show();
        QTemporaryDir dir;
        const QString path = dir.filePath("panel.png");
        QVERIFY(panel.Save_Png(path));
        QImage saved(path);
        QCOMPARE(saved.size(), QSize(800, 480));
        QVERIFY(!saved.hasAlphaChannel());
        QCOMPARE(saved.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
        QCOMPARE(saved.pixel(799, 479) & 0xFFFFFF, 0xFF0000u);
        QCOMPARE(saved.pixel(1, 0) & 0xFFFFFF, 0x000000u);
    }

    void followsChangesAndTheMainWindowPosition() {
        sim::SimulatedBoard board(sim::Model::M5198);
        PanelWindow panel(board);
        QCOMPARE(panel.Panel_Image().pixel(0, 0) & 0xFFFFFF, 0u);
        board.put_pixel(board.canvas(), sim::Rect{0, 0, 1024, 768}, 10, 20, 0xFFFF);
        // Composed again only once it is told the display changed.
        panel.Display_Changed();
        QCOMPARE(panel.Panel_Image().pixel(10, 20) & 0xFFFFFF, 0xFFFFFFu);
        board.set_reg16(sim::reg::kMainWindowX, 10);
        board.set_reg16(sim::reg::kMainWindowY, 20);
        panel.Display_Changed();
        QCOMPARE(panel.Panel_Image().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    }

    void refusesAnUnwritablePath() {
        sim::SimulatedBoard board(sim::Model::M5192);
        PanelWindow panel(board);
        QVERIFY(!panel.Save_Png("/nonexistent-folder/panel.png"));
        QVERIFY(!panel.why().isEmpty());
    }
};

QTEST_MAIN(PanelWindowTest)
#include "panel_window_uitest.moc"
