// The windows as a person at the keyboard meets them: Tab walks each form's
// fields in the order they are read, leaves every listing and never lands
// on a control out of sight; Enter presses the focused button; and every
// tab page's caption is in view without scrolling the tab row.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QFile>
#include <QtTest>

#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "app/info_form.h"
#include "app/window_set.h"
#include "sim/usb_sim.h"

using namespace zq;

class WindowLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<sim::SimulatedUsb> usb_;
    std::unique_ptr<BridgeLink> link_;
    Context context_;  // what the windows are handed
    WindowSet set_;

    QWidget* Shown_Window(const QString& cls) {
        QWidget* w = Find_Window(set_, cls);
        if (!w) return nullptr;
        // A window hidden while it had the focus stays the platform's focus
        // window, and showing it again would not make it active: the focus
        // goes elsewhere first.
        if (w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle()) {
            QWidget elsewhere;
            elsewhere.show();
            elsewhere.activateWindow();
            if (!QTest::qWaitForWindowActive(&elsewhere)) return nullptr;
        }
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

    // The part of w that its window shows: w's rectangle cut by every
    // widget it lies in.
    static QRect Shown_Part(const QWidget* w) {
        QRect r(QPoint(0, 0), w->size());
        for (const QWidget* p = w; !p->isWindow(); p = p->parentWidget())
            r = r.translated(p->pos()) & p->parentWidget()->rect();
        return r;
    }

    // Each page of the window's own tab widgets, or the window alone.
    QList<QPair<QString, int>> Pages(QWidget* w) {
        QList<QPair<QString, int>> pages;
        for (QTabWidget* tabs : Own_Tab_Widgets(w))
            for (int i = 0; i < tabs->count(); ++i) pages << qMakePair(tabs->objectName(), i);
        if (pages.isEmpty()) pages << qMakePair(QString(), -1);
        return pages;
    }

private slots:
    void initTestCase() {
        prompts().Set_Scripted(true);
        usb_ = sim::SimulatedUsb::With_Board({});
        link_ = std::make_unique<BridgeLink>(*usb_);
        context_.link = link_.get();
        set_ = Create_Windows(context_, "Simulated board");
    }

    void cleanupTestCase() {
        for (auto it = set_.all.rbegin(); it != set_.all.rend(); ++it)
            if (*it != set_.main) delete *it;
        delete set_.main;
    }

    void tabWalksTheFieldsInReadingOrder_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("page");       // tab page's object name, or none
        QTest::addColumn<QStringList>("order");  // the first has the focus to begin with
        QTest::addColumn<QString>("press");      // a button pressed first, or none
        QTest::newRow("RAM view: position, slider, maximum; X row, then Y")
            << "TRAMViewForm1"
            << "" << QStringList{"Edit3",     "TrackBar1", "Edit1",    "Edit4",
                                 "TrackBar2", "Edit2",     "CheckBox1"}
            << "";
        QTest::newRow("system settings, RAM configuration: row by row")
            << "TSystemSetForm1"
            << "TabSheet6" << QStringList{"ComboBox16", "Edit5",  "Edit13", "ComboBox17", "Edit7",
                                          "Edit8",      "Edit11", "Edit12", "Edit6",      "Edit14",
                                          "ComboBox18", "Edit9",  "Edit10", "Button8"}
            << "";
        QTest::newRow("information: the web link, then OK")
            << "TInfoForm1"
            << "" << QStringList{"Label1", "Button1"} << "";
        QTest::newRow("text, character control: each colour field before its palette")
            << "TTextForm1"
            << "" << QStringList{"Edit1", "BitBtn1", "Edit2", "BitBtn2", "ComboBox1", "CheckBox1"}
            << "";
        // The block transfer window: the areas left to right, then what the
        // operation does with them, Run and the listing.
        const QStringList s0{"Edit1", "Edit2", "Edit3", "Edit4"};
        const QStringList s1{"Edit5", "Edit6", "Edit7", "Edit8"};
        const QStringList des{"Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14"};
        const QStringList end{"SpeedButton16", "Memo1"};
        QTest::newRow("block transfer, copy with ROP")
            << "TBTEForm2"
            << "" << s0 + s1 + des + QStringList{"ComboBox1"} + end << "SpeedButton1";
        QTest::newRow("block transfer, colour expansion")
            << "TBTEForm2"
            << "" << s0 + des + QStringList{"Edit15", "BitBtn1", "Edit18", "BitBtn2"} + end
            << "SpeedButton3";
        QTest::newRow("block transfer, alpha blending")
            << "TBTEForm2"
            << "" << s0 + s1 + des + QStringList{"CSpinEdit1"} + end << "SpeedButton6";
    }
    void tabWalksTheFieldsInReadingOrder() {
        QFETCH(QString, window);
        QFETCH(QString, page);
        QFETCH(QStringList, order);
        QFETCH(QString, press);
        QWidget* w = Shown_Window(window);
        QVERIFY(w);
        if (!press.isEmpty()) {
            auto* button = w->findChild<QAbstractButton*>(press);
            QVERIFY(button);
            button->click();
        }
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

    // The web link is a link for the keyboard too: Enter opens it.
    void theInformationLinkOpensWithEnter() {
        QWidget* w = Shown_Window("TInfoForm1");
        QVERIFY(w);
        auto* link = w->findChild<QWidget*>("Label1");
        QVERIFY(link);
        link->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(link->hasFocus());
        prompts().Open_Url(QString());
        QTest::keyClick(link, Qt::Key_Return);
        QCOMPARE(prompts().last_url(), QString(kMakerWebAddress));
        QVERIFY(w->isVisible());  // Enter did not press OK
        w->hide();
    }

    // Tab twice round every window and page: the focus stays in view and
    // never sticks in a listing; no listing takes a typed tab.
    void tabLeavesListingsAndStaysInView_data() {
        QTest::addColumn<QString>("window");
        for (QWidget* w : set_.all)
            if (w != set_.main) QTest::newRow(qPrintable(Class_Name(w))) << Class_Name(w);
    }
    void tabLeavesListingsAndStaysInView() {
        QFETCH(QString, window);
        QWidget* w = Shown_Window(window);
        QVERIFY(w);
        for (const auto& [tabs_name, index] : Pages(w)) {
            if (index >= 0) w->findChild<QTabWidget*>(tabs_name)->setCurrentIndex(index);
            const QString where = QString("%1 page %2").arg(window).arg(index);
            int focusable = 0;
            for (QWidget* c : w->findChildren<QWidget*>())
                if (c->window() == w && c->focusPolicy() & Qt::TabFocus) ++focusable;
            QWidget* first = nullptr;
            for (QWidget* c : w->findChildren<QWidget*>())
                if (!first && c->window() == w && (c->focusPolicy() & Qt::TabFocus) &&
                    c->isVisible() && c->isEnabled())
                    first = c;
            QVERIFY2(first, qPrintable(where + ": nothing takes the focus"));
            first->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(first->hasFocus());
            QTest::keyClick(first, Qt::Key_Tab);  // from here on where Tab leads
            QSet<QString> listings_left;
            for (int i = 0; i < 2 * focusable + 2; ++i) {
                QWidget* focus = QApplication::focusWidget();
                QVERIFY2(focus, qPrintable(where + ": the focus is gone"));
                QVERIFY2(focus->window() == w, qPrintable(where + ": focus left the window"));
                QVERIFY2(Shown_Part(focus).size() == focus->size(),
                         qPrintable(where + ": " + focus->objectName() +
                                    " takes the focus out of sight"));
                auto* listing = qobject_cast<QPlainTextEdit*>(focus);
                const QString before = listing ? listing->toPlainText() : QString();
                QTest::keyClick(focus, Qt::Key_Tab);
                if (listing) {
                    QVERIFY2(QApplication::focusWidget() != listing,
                             qPrintable(where + ": Tab stays in " + listing->objectName()));
                    QCOMPARE(listing->toPlainText(), before);
                    // Shift+Tab leaves it the other way.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(listing));
                    QTest::keyClick(listing, Qt::Key_Backtab);
                    QVERIFY2(QApplication::focusWidget() != listing,
                             qPrintable(where + ": Shift+Tab stays in " + listing->objectName()));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    listings_left << listing->objectName();
                }
            }
            // Every listing of the page was reached and left.
            for (QPlainTextEdit* listing : w->findChildren<QPlainTextEdit*>())
                if (listing->window() == w && listing->isVisible())
                    QVERIFY2(listings_left.contains(listing->objectName()),
                             qPrintable(where + ": Tab never reaches " + listing->objectName()));
        }
        w->hide();
    }

    // Enter and Return press the focused button as Space does.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("DMA Run, Return") << "TDMAForm1"
                                         << "Button3" << int(Qt::Key_Return);
        QTest::newRow("MPU write, keypad Enter") << "TMPUWriteForm1"
                                                 << "Button2" << int(Qt::Key_Enter);
        QTest::newRow("PIP Select PIP1") << "TPIPForm1"
                                         << "SpeedButton3" << int(Qt::Key_Return);
        QTest::newRow("flash Auto") << "TFlashForm1"
                                    << "Button7" << int(Qt::Key_Return);
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(int, key);
        QWidget* w = Shown_Window(window);
        QVERIFY(w);
        auto* b = w->findChild<QAbstractButton*>(button);
        QVERIFY(b);
        b->setEnabled(true);
        b->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(b->hasFocus());
        QSignalSpy pressed(b, &QAbstractButton::clicked);
        QTest::keyClick(b, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(pressed.size(), 1);
        // Return in a field presses nothing.
        if (auto* field = w->findChild<QLineEdit*>()) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(pressed.size(), 1);
        }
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
                                        .arg(bar->tabText(i))
                                        .arg(bar->width())));
        }
        w->hide();
    }
};

int main(int argc, char** argv) {
    // A screen as large as a desk's, so that no window here is made smaller
    // with its content scrolling (the offscreen default is 800 x 600).
    QTemporaryDir dir;
    const QString screen = dir.filePath("screen.json");
    QFile file(screen);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).toLocal8Bit());
    QApplication app(argc, argv);
    WindowLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "window_layout_uitest.moc"
