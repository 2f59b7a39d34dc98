// The panel window: composed like the controller shows it, saved as an 8-bit
// RGB PNG of exactly the panel's size whatever the zoom.
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include "panel/panel_window.h"
#include "panel/panel_zoom.h"
#include "link/block_bytes.h"
#include "sim/board.h"

using namespace zq;

// Draws into a simulated board, has a PanelWindow compose it and compares pixels at the stages
// they pass through: whole panel, zoomed picture, saved PNG and screen. A window composes the
// board as it is when built, so a test that changes the board afterwards has to call
// Display_Changed before it looks. A slot ending in _data supplies rows for the test of the same
// name, which Qt runs once per row.
class PanelWindowTest : public QObject {
    Q_OBJECT
private slots:
    void savesThePanelPixelForPixel() {
        sim::SimulatedBoard board(sim::Model::M5192);
        const sim::Picture canvas = board.canvas();
        const sim::Rect all{0, 0, 800, 480};
        board.put_pixel(canvas, all, 0, 0, 0x001F);  // blue: 5 bits widen to 0xFF
        // Red is the top 5 of the 16 bits. This is the last pixel of the panel, so a picture
        // shifted or cut short by one fails.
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
        // The registers say which canvas pixel shows at the top left, so the white pixel at (10,
        // 20) moves to (0, 0).
        board.set_reg16(sim::reg::kMainWindowX, 10);
        board.set_reg16(sim::reg::kMainWindowY, 20);
        panel.Display_Changed();
        QCOMPARE(panel.Panel_Image().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    }

    void oneBrightPixelSurvivesEveryZoomOut_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Odd positions are what keeping just the first pixel of a block would lose. The width
        // 1022 is 255 blocks of 4 with 2 pixels over, so x 1021 at 25 % falls into a part block.
        QTest::newRow("50 %, odd row") << 50 << 101 << 101;
        QTest::newRow("50 %, odd column") << 50 << 301 << 0;
        QTest::newRow("25 %, last pixel of a block") << 25 << 7 << 3;
        QTest::newRow("25 %, part block at the edge") << 25 << 1021 << 767;
    }
    void oneBrightPixelSurvivesEveryZoomOut() {
        QFETCH(int, percent);
        QFETCH(int, x);
        QFETCH(int, y);
        QImage picture(1022, 768, QImage::Format_RGB32);
        picture.fill(Qt::black);
        picture.setPixel(x, y, 0xFFFFFFFF);
        const QImage shown = Zoom_Picture(picture, percent);
        const int factor = 100 / percent;
        QCOMPARE(shown.size(), QSize((1022 + factor - 1) / factor, 768 / factor));
        const int level = qRed(shown.pixel(x / factor, y / factor));
        QVERIFY2(level > 0, qPrintable(QString::number(level)));
        // Averaged, not sampled: the brightness is shared over the block.
        QCOMPARE(level, 255 / (factor * (x == 1021 ? factor / 2 : factor)));
    }

    void zoomStepsAndFit() {
        QCOMPARE(Next_Zoom(100, +1), 200);
        QCOMPARE(Next_Zoom(100, -1), 50);
        QCOMPARE(Next_Zoom(25, -1), 25);
        QCOMPARE(Next_Zoom(800, +1), 800);
        QCOMPARE(Zoomed_Size(QSize(800, 480), 200), QSize(1600, 960));
        QCOMPARE(Fit_Zoom(QSize(1024, 768), QSize(1920, 1080)), 100);  // never above 1:1
        // 1024 does not fit into 1000, so the next step down is taken, 512 by 384, although the
        // height alone would fit.
        QCOMPARE(Fit_Zoom(QSize(1024, 768), QSize(1000, 1080)), 50);
        QCOMPARE(Fit_Zoom(QSize(1024, 768), QSize(300, 200)), 25);
        QCOMPARE(Fit_Zoom(QSize(1024, 768), QSize(100, 100)), 25);  // smallest, scrolls
    }

    void lineAtAnOddRowShowsAtHalfZoomAndTheTitleSaysTheZoom() {
        sim::SimulatedBoard board(sim::Model::M5198);
        for (int x = 100; x <= 300; ++x)
            board.put_pixel(board.canvas(), sim::Rect{0, 0, 1024, 768}, x, 101, 0xFFFF);
        PanelWindow panel(board);
        panel.show();
        QCOMPARE(panel.windowTitle(), QString("Panel - 100 %"));
        panel.Set_Zoom(50);
        QCOMPARE(panel.windowTitle(), QString("Panel - 50 %"));
        const QImage shown = panel.Shown_Image();
        QCOMPARE(shown.size(), QSize(512, 384));
        // Row 101 falls into row 50, where two of the four pixels averaged are white: 255 * 2 / 4
        // is 127. Column 150 is left out because x 300 alone is white there, which gives 63.
        for (int x = 50; x < 150; ++x) QVERIFY(qRed(shown.pixel(x, 50)) > 100);
        // And on the screen, not only in the picture handed to the painter.
        auto* area = panel.findChild<QScrollArea*>("PanelScrollArea");
        const QImage grabbed = area->widget()->grab().toImage();
        QVERIFY(qRed(grabbed.pixel(100, 50)) > 100);
    }

    void ctrlKeysAndCtrlWheelChangeTheZoom() {
        sim::SimulatedBoard board(sim::Model::M5192);
        PanelWindow panel(board);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::keyClick(&panel, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(panel.Zoom(), 50);
        QTest::keyClick(&panel, Qt::Key_Plus, Qt::ControlModifier);
        // Plus shares its key with equal on many keyboards, so Ctrl with the unshifted key must
        // zoom in as well: 50, 100, 200.
        QTest::keyClick(&panel, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(panel.Zoom(), 200);
        QCOMPARE(panel.windowTitle(), QString("Panel - 200 %"));
        QTest::keyClick(&panel, Qt::Key_Minus);  // without Ctrl: no zoom
        QCOMPARE(panel.Zoom(), 200);

        QWidget* viewport = panel.findChild<QScrollArea*>("PanelScrollArea")->viewport();
        auto wheel = [viewport](int delta, Qt::KeyboardModifiers mods) {
            const QPointF at(10, 10);
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        wheel(-120, Qt::ControlModifier);
        QCOMPARE(panel.Zoom(), 100);
        wheel(-120, Qt::NoModifier);  // a plain wheel scrolls
        QCOMPARE(panel.Zoom(), 100);
        wheel(120, Qt::ControlModifier);
        QCOMPARE(panel.Zoom(), 200);
    }

    // A dragged PIP repaints only the places it left and took; what the
    // window shows must still be, at every zoom, the whole panel composed
    // afresh. Zoom changes in between catch a zoomed picture left stale.
    void aDraggedPipShowsWhatAFreshPanelShows_data() {
        QTest::addColumn<QList<int>>("zooms");
        QTest::newRow("1:1") << QList<int>{100};
        QTest::newRow("50 %") << QList<int>{50};
        QTest::newRow("25 %, odd places") << QList<int>{25};
        QTest::newRow("200 %") << QList<int>{200};
        QTest::newRow("50 %, then 1:1, then 50 % again") << QList<int>{50, 100, 50};
    }
    void aDraggedPipShowsWhatAFreshPanelShows() {
        QFETCH(QList<int>, zooms);
        sim::SimulatedBoard board(sim::Model::M5198);
        const sim::Rect all{0, 0, 1024, 768};
        // The colours change with the position, so a patch repainted from the wrong place stands
        // out. The largest value, 1023 * 37 + 766 * 11 = 46277, still fits into a 16-bit pixel.
        for (int y = 0; y < 768; y += 2)
            for (int x = 0; x < 1024; x += 3)
                board.put_pixel(board.canvas(), all, x, y, uint32_t(x * 37 + y * 11));
        PanelWindow panel(board);
        board.on_display_changed = [&panel] { panel.Display_Changed(); };
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* canvas = panel.findChild<QWidget*>("PanelCanvas");
        QVERIFY(canvas);
        for (int zoom : zooms) {
            panel.Set_Zoom(zoom);
            // 61 and 37 both leave 1 when divided by 4, so the window meets the 4 by 4 blocks of
            // the 25 % zoom at each offset: display x 7, 68, 129, 190 leaves 3, 0, 1, 2.
            for (int step = 0; step < 12; ++step) {
                uint8_t block[20] = {1, 1};
                Put_Be16(&block[10], 1024);           // image width
                Put_Be16(&block[6], 13 * step);       // image x
                Put_Be16(&block[12], 7 + 61 * step);  // display x, past the edge at the end
                Put_Be16(&block[14], 3 + 37 * step);  // display y
                Put_Be16(&block[16], 101);            // window width
                Put_Be16(&block[18], 77);             // window height
                sim::Run_Pip(board, block);
                panel.Display_Changed();
                // Repaints are queued, so they have to run before the screen is grabbed; the
                // second round takes events that the first one posted.
                QApplication::processEvents();
                QApplication::processEvents();
                // The reference comes from a new window on the same board and is zoomed as a
                // whole, so it can't share a stale part with the window under test.
                const QImage fresh = Zoom_Picture(PanelWindow(board).Panel_Image(), zoom);
                QCOMPARE(panel.Shown_Image(), fresh);
                // And on the screen as the repaints of the changed places
                // left it: the window's backing store, not a fresh paint.
                const QRect seen = canvas->visibleRegion().boundingRect();
                QVERIFY(!seen.isEmpty());
                // At 200 % the canvas is larger than the view, so just its visible part can be
                // compared. That part is in canvas coordinates, which fit the picture; grabWindow
                // needs them relative to the window.
                const QPoint at = canvas->mapTo(&panel, seen.topLeft());
                const QImage screen =
                    panel.screen()
                        ->grabWindow(panel.winId(), at.x(), at.y(), seen.width(), seen.height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32);
                QCOMPARE(screen, fresh.copy(seen));
            }
        }
    }

    void refusesAnUnwritablePath() {
        sim::SimulatedBoard board(sim::Model::M5192);
        PanelWindow panel(board);
        // The folder does not exist, so the save fails whatever rights the test runs with.
        QVERIFY(!panel.Save_Png("/nonexistent-folder/panel.png"));
        QVERIFY(!panel.why().isEmpty());
    }
};

QTEST_MAIN(PanelWindowTest)
#include "panel_window_uitest.moc"
