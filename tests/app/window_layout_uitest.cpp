// The windows as a person at the keyboard meets them: Tab walks each form's
// fields in the order they are read, and every tab page's caption is in
// view without scrolling the tab row.
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

#include "app/context.h"
#include "app/prompts.h"
#include "app/window_set.h"
#include "sim/usb_sim.h"

using namespace zq;

class WindowLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<sim::SimulatedUsb> usb_;
    std::unique_ptr<BridgeLink> link_;
    WindowSet set_;

    QWidget* Shown_Window(const QString& cls) {
        QWidget* w = Find_Window(set_, cls);
        if (!w) return nullptr;
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) return nullptr;
        return w;
    }

    // The window's own, not those of the windows it owns.
    static QList<QTabWidget*> Own_Tab_Widgets(QWidget* w) {
        QList<QTabWidget*> own;
        for (QTabWidget* pages : w->findChildren<QTabWidget*>())
            if (pages->window() == w) own << pages;
        return own;
    }

private slots:
    void initTestCase() {
        prompts().Set_Scripted(true);
        usb_ = sim::SimulatedUsb::With_Board({});
        link_ = std::make_unique<BridgeLink>(*usb_);
        context() = Context{};
        context().link = link_.get();
        set_ = Create_Windows("Simulated board");
    }

    void cleanupTestCase() {
        for (auto it = set_.all.rbegin(); it != set_.all.rend(); ++it)
            if (*it != set_.main) delete *it;
        delete set_.main;
    }

    void tabWalksTheFieldsInReadingOrder_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("page");  // tab page's object name, or none
        QTest::addColumn<QStringList>("order");  // the first has the focus to begin with
        QTest::newRow("RAM view: position, slider, maximum; X row, then Y")
            << "TRAMViewForm1" << ""
            << QStringList{"Edit3", "TrackBar1", "Edit1", "Edit4", "TrackBar2", "Edit2",
                           "CheckBox1"};
        QTest::newRow("system settings, RAM configuration: row by row")
            << "TSystemSetForm1" << "TabSheet6"
            << QStringList{"ComboBox16", "Edit5",  "Edit13",     "ComboBox17", "Edit7",
                           "Edit8",      "Edit11", "Edit12",     "Edit6",      "Edit14",
                           "ComboBox18", "Edit9",  "Edit10",     "Button8"};
        QTest::newRow("text, character control: each colour field before its palette")
            << "TTextForm1" << ""
            << QStringList{"Edit1", "BitBtn1", "Edit2", "BitBtn2", "ComboBox1", "CheckBox1"};
    }
    void tabWalksTheFieldsInReadingOrder() {
        QFETCH(QString, window);
        QFETCH(QString, page);
        QFETCH(QStringList, order);
        QWidget* w = Shown_Window(window);
        QVERIFY(w);
        if (!page.isEmpty()) {
            auto* pages = w->findChild<QTabWidget*>("PageControl1");
            QVERIFY(pages);
            pages->setCurrentWidget(w->findChild<QWidget*>(page));
        }
        auto* first = w->findChild<QWidget*>(order.first());
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(first->hasFocus());
        QStringList walked{first->objectName()};
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget());
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, order);
        // Shift+Tab walks the same way back.
        for (qsizetype i = order.size() - 1; i > 0; --i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
        w->hide();
    }

    void everyTabCaptionInView_data() {
        QTest::addColumn<QString>("window");
        for (QWidget* w : set_.all)
            if (!Own_Tab_Widgets(w).isEmpty())
                QTest::newRow(qPrintable(Class_Name(w))) << Class_Name(w);
    }
    void everyTabCaptionInView() {
        QFETCH(QString, window);
        QWidget* w = Shown_Window(window);
        QVERIFY(w);
        for (QTabWidget* pages : Own_Tab_Widgets(w)) {
            const QTabBar* bar = pages->tabBar();
            for (int i = 0; i < bar->count(); ++i)
                QVERIFY2(bar->rect().contains(bar->tabRect(i)),
                         qPrintable(QString("\"%1\" lies outside the tab row, %2 wide")
                                        .arg(bar->tabText(i)).arg(bar->width())));
        }
        w->hide();
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_uitest.moc"
