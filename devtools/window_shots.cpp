// Grabs every window of the tool and each of its tab pages on the simulated
// board, and reports what a person would see wrong in their layout: text
// cut off, controls lying over one another or outside their group, windows
// larger than the screen, the order Tab moves through the fields, a field
// Tab reaches out of view (FOCUS-OUTSIDE) and a listing that keeps the Tab
// (KEEPS-TAB).
// Usage: zq_window_shots OUTPUT_FOLDER [--dark]
// --dark: under a dark colour scheme (white text on dark grey).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "ui/context.h"
#include "panel/panel_window.h"
#include "ui/prompts.h"
#include "ui/window_fit.h"
#include "app/window_set.h"
#include "fields/toolkit_messages.h"
#include "sim/usb_sim.h"
#include "state/status_form.h"

namespace {

void Settle(int ms = 60) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString Name(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty()) {
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            n = '"' + b->text() + '"';
        else if (auto* l = qobject_cast<const QLabel*>(w))
            n = '"' + l->text().left(30) + '"';
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            n = '"' + g->title() + '"';
    }
    return QString("%1(%2)").arg(w->metaObject()->className(), n);
}

bool Shown(const QWidget* w, const QWidget* top) {
    return w->isVisibleTo(top) && w->isVisible();
}

// A control showing text that is narrower or lower than its text needs.
bool Text_Cut(const QWidget* w) {
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    const auto* label = qobject_cast<const QLabel*>(w);
    // A wrapped label grows downwards: cut when lower than its lines.
    if (label && label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull())
        return label->height() < label->heightForWidth(label->width());
    const bool texty =
        (button && !button->text().isEmpty()) ||
        (label && !label->wordWrap() && label->pixmap().isNull() && !label->text().isEmpty());
    const QSize hint = w->sizeHint();
    if (texty) return w->width() < hint.width() - 1 || w->height() < hint.height() - 4;
    if (const auto* group = qobject_cast<const QGroupBox*>(w))
        return group->width() < group->fontMetrics().horizontalAdvance(group->title()) + 12;
    return false;
}

// Controls the window arranges itself, not the toolkit's own parts (tab
// rows, scroll bars, the pages of a tab widget, scrolled content).
bool Arranged_By_Window(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    return !w->inherits("QTabBar") && !w->inherits("QScrollBar") && !parent->inherits("QTabBar") &&
           !parent->inherits("QAbstractScrollArea") && !parent->inherits("QStackedWidget") &&
           !parent->inherits("QScrollArea");
}

// Text that does not fit its control, siblings over one another, children
// outside their parent.
void Check_Layout(QWidget* top, const QString& where) {
    const auto all = top->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!Shown(w, top) || w->window() != top || !Arranged_By_Window(w)) continue;
        if (const auto* listing = qobject_cast<const QPlainTextEdit*>(w);
            listing && !listing->tabChangesFocus() && !listing->isReadOnly())
            std::printf("  [%s] KEEPS-TAB %s\n", qPrintable(where), qPrintable(Name(w)));
        if (Text_Cut(w))
            std::printf("  [%s] CUT %s size %dx%d wants %dx%d\n", qPrintable(where),
                        qPrintable(Name(w)), w->width(), w->height(), w->sizeHint().width(),
                        w->sizeHint().height());
        QWidget* parent = w->parentWidget();
        if (parent != top && !parent->rect().contains(w->geometry()))
            std::printf("  [%s] OUTSIDE %s at %d,%d %dx%d in %s %dx%d\n", qPrintable(where),
                        qPrintable(Name(w)), w->x(), w->y(), w->width(), w->height(),
                        qPrintable(Name(parent)), parent->width(), parent->height());
        // Each pair once: only siblings after w in the parent's child list.
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            auto* s = qobject_cast<QWidget*>(siblings[i]);
            if (!s || !Shown(s, top) || s->isWindow() || !Arranged_By_Window(s)) continue;
            const QRect overlap = s->geometry() & w->geometry();
            if (overlap.width() > 2 && overlap.height() > 2)
                std::printf("  [%s] OVERLAP %s and %s by %dx%d\n", qPrintable(where),
                            qPrintable(Name(w)), qPrintable(Name(s)), overlap.width(),
                            overlap.height());
        }
    }
}

// The fields Tab visits, in order, with where each stands in the window.
void Print_Tab_Order(QWidget* top) {
    std::printf("  tab order:");
    QWidget* w = top;
    int n = 0;
    do {
        w = w->nextInFocusChain();
        if (w != top && (w->focusPolicy() & Qt::TabFocus) && Shown(w, top) && w->isEnabled() &&
            top->isAncestorOf(w)) {
            const QPoint at = w->mapTo(top, QPoint(0, 0));
            std::printf(" %s@%d,%d", qPrintable(Name(w)), at.x(), at.y());
            // Reached by Tab but not in view: typed keys land unseen.
            if (!top->rect().contains(QRect(at, w->size())) &&
                !top->findChild<QScrollArea*>("ScrolledWindowContent"))
                std::printf(" FOCUS-OUTSIDE");
            if (++n > 400) break;
        }
    } while (w != top);
    std::printf("\n");
}

void Save(QWidget* w, const QString& path) {
    const QPixmap shot = w->grab();
    if (!shot.save(path, "PNG")) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void Look_At(QWidget* w, const QString& out, int number) {
    w->show();
    w->raise();
    Settle();
    const QString base =
        QString("%1/%2_%3")
            .arg(out)
            .arg(number, 2, 10, QChar('0'))
            .arg(zq::Class_Name(w).isEmpty() ? w->objectName() : zq::Class_Name(w));
    const QRect area = zq::Available_Area(w);
    std::printf("%s: frame %dx%d at %d,%d, least %dx%d, area %dx%d%s\n", qPrintable(base),
                w->frameGeometry().width(), w->frameGeometry().height(), w->x(), w->y(),
                w->minimumSizeHint().width(), w->minimumSizeHint().height(), area.width(),
                area.height(),
                w->findChild<QScrollArea*>("ScrolledWindowContent") ? " SCROLLED" : "");
    Save(w, base + ".png");
    Check_Layout(w, "first");
    Print_Tab_Order(w);
    int t = 0;
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
        if (tabs->window() != w) continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            Settle(30);
            const QString page = tabs->tabText(i).remove('&');
            Save(w, QString("%1_tab%2_%3.png").arg(base).arg(t).arg(i));
            Check_Layout(w, page);
            if (tabs->currentWidget()->findChildren<QWidget*>().size() > 3) {
                std::printf("  page %s", qPrintable(page));
                Print_Tab_Order(w);
            }
        }
        tabs->setCurrentIndex(was);
        ++t;
    }
}

// Controls clicked in turn to bring a window's other layouts into view.
struct Variant {
    const char* window;
    const char* control;
};
constexpr Variant kVariants[] = {
    {"TBTEForm2", "SpeedButton1"}, {"TBTEForm2", "SpeedButton2"}, {"TBTEForm2", "SpeedButton3"},
    {"TBTEForm2", "SpeedButton4"}, {"TBTEForm2", "SpeedButton5"}, {"TBTEForm2", "SpeedButton6"},
    {"TPIPForm1", "SpeedButton3"}, {"TPIPForm1", "SpeedButton6"}, {"TRAMViewForm1", "CheckBox1"},
};

void Look_At_Variants(QWidget* w, const QString& out, int number) {
    int v = 0;
    for (const Variant& variant : kVariants) {
        if (zq::Class_Name(w) != variant.window) continue;
        auto* control = w->findChild<QAbstractButton*>(variant.control);
        if (!control) continue;
        w->show();
        control->click();
        Settle();
        std::printf("after %s:\n", variant.control);
        const QString path = QString("%1/%2_%3_v%4_%5.png")
                                 .arg(out)
                                 .arg(number, 2, 10, QChar('0'))
                                 .arg(variant.window)
                                 .arg(v++)
                                 .arg(variant.control);
        Save(w, path);
        Check_Layout(w, variant.control);
        Print_Tab_Order(w);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool dark = argc == 3 && QString(argv[2]) == "--dark";
    if (argc != 2 && !dark) {
        std::fprintf(stderr, "usage: zq_window_shots OUTPUT_FOLDER [--dark]\n");
        return 2;
    }
    if (dark) {
        QApplication::setStyle("Fusion");
        QApplication::setPalette(QPalette(QColor(0x35, 0x35, 0x35)));
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QApplication::setApplicationName(zq::kApplicationTitle);
    zq::prompts().Set_Scripted(true);

    auto usb = zq::sim::SimulatedUsb::With_Board(zq::sim::Options{});
    zq::BridgeLink link(*usb);
    zq::Context context;
    context.link = &link;
    zq::WindowSet windows = zq::Create_Windows(context, "Simulated board");
    zq::PanelWindow panel(*usb->board());
    usb->board()->on_display_changed = [&panel] { panel.Display_Changed(); };
    zq::Own_By_Main(&panel, windows.main);
    zq::Keep_Window_On_Screen(&panel);

    QTimer::singleShot(0, [&] {
        windows.main->show();
        zq::Place_Panel(panel, windows.main, windows.status);
        int number = 0;
        for (QWidget* w : windows.all) {
            Look_At(w, out, number);
            Look_At_Variants(w, out, number++);
            if (w != windows.main && w != windows.status) w->hide();
        }
        Look_At(&panel, out, number++);
        QWidget* flash = zq::Find_Window(windows, "TFlashForm1");
        flash->show();
        if (auto* size = flash->findChild<QAbstractButton*>("RadioButton1")) size->click();
        if (auto* build = flash->findChild<QPushButton*>("PackButton")) {
            build->click();
            Settle();
            for (QDialog* d : flash->findChildren<QDialog*>())
                if (d->isVisible()) Look_At(d, out, number++);
        }
        QApplication::exit(0);
    });
    return app.exec();
}
