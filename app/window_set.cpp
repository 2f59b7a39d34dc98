#include "app/window_set.h"

#include <QEvent>
#include <QPointer>

#include <memory>
#include <set>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "app/info_form.h"
#include "ui/window_fit.h"
#include "fields/accessible_names.h"
#include "fields/enter_presses.h"
#include "graphics/bte_form.h"
#include "graphics/draw_form.h"
#include "graphics/pip_form.h"
#include "record/record_form.h"
#include "state/status_form.h"
#include "system/system_set_form.h"
#include "tools/dma_form.h"
#include "tools/mpu_write_form.h"
#include "tools/flash_form.h"
#include "tools/ram_view_form.h"
#include "text/text_form.h"

namespace zq {

namespace {

// A function window opens just below the main window's frame; one taller
// than the room there is made shorter when it is shown, before the screen
// keeper would move it up over the tool bar. A window the user has moved
// elsewhere is left as it is.
class ShortenBelowMain : public QObject {
public:
    ShortenBelowMain(QWidget* window, const QWidget* main)
        : QObject(window), window_(window), main_(main) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && Is_Below_Main(window_, main_))
            Fit_From(window_, Outer_Device_Geometry(window_).topLeft());
        return false;
    }

private:
    QWidget* window_;
    const QWidget* main_;
};

}  // namespace

WindowSet Create_Windows(Context& context, const QString& main_status_line) {
    WindowSet set;
    set.main = new TMainForm1(context, main_status_line);
    TMainForm1::Windows w;
    w.flash = new TFlashForm1(context);
    w.mpu_write = new TMPUWriteForm1(context);
    w.ram_view = new TRAMViewForm1(context);
    w.text = new TTextForm1(context);
    w.system_set = new TSystemSetForm1(context);
    w.dma = new TDMAForm1(context);
    w.draw = new TDrawForm1(context);
    w.status = new TStatusForm1(context);
    w.bte = new TBTEForm2(context);
    w.info = new TInfoForm1(context);
    w.pip = new TPIPForm1(context);
    w.record = new TRecordForm1(context);
    set.main->Set_Windows(w);
    set.status = w.status;
    set.all = {set.main, w.flash,  w.mpu_write, w.ram_view, w.text, w.system_set, w.dma,
               w.draw,   w.status, w.bte,       w.info,     w.pip,  w.record};

    // Owned by the main window: one task bar entry for the tool, and the
    // others stay above it and follow it when it is minimised.
    for (QWidget* window : set.all) {
        if (window != set.main) Own_By_Main(window, set.main);
        Name_Controls(window);
        Let_Enter_Press_Buttons(window);
    }

    // While a flash step runs only the main window's tool bar and the flash
    // window stay open to the user.
    if (context.link) {
        BridgeSession* session = &context.Session();
        Guard_While_Step_Runs(*session, {w.mpu_write, w.ram_view, w.text, w.system_set, w.dma,
                                         w.draw, w.status, w.bte, w.pip});
        QObject::connect(session, &BridgeSession::Answering_Changed, set.main,
                         &TMainForm1::Show_Answering);
        // Every window redraws from the snapshot the session brought back.
        QObject::connect(session, &BridgeSession::Snapshot_Changed, w.status,
                         &TStatusForm1::Snapshot_Shown);
    }

    // A window manager frames each window some time after it is shown, and
    // the windows are placed by the frames' outer geometry: each is placed
    // once more when both the main window's frame and its own are known, and
    // then left where the user moves it. One not yet shown is moved by the
    // main window's frame meanwhile; where a window manager puts a window
    // asked for before its frame exists varies (a window owned by another
    // may go by its client area or be placed by the manager's own rule).
    // Placed, a window is not also brought inside the screen in the same
    // turn: its geometry follows the move only later, and the check would
    // move it by the old one.
    QWidget* main_window = set.main;
    TStatusForm1* status_window = w.status;
    auto placed = std::make_shared<std::set<QWidget*>>();
    auto place_by_frames = [main_window, status_window, placed](QWidget* window) {
        // Placed once, unless its frame changes before the window is seen
        // where it was put: the frame it was placed by may have been a
        // manager's half-made one.
        if ((placed->count(window) && !Move_Pending(window)) || !Frame_Known(main_window))
            return false;
        const bool framed = Frame_Known(window);
        if (window->isVisible() && !framed) return false;
        Placement_Log(window, framed ? "placed by frames" : "placed before its frame");
        if (window == main_window)
            Place_At_Top_Left(window);
        else if (window == status_window)
            Place_Beside_Main(window, main_window);
        else
            Place_Below_Main(window, main_window);
        if (framed) placed->insert(window);
        return window->isVisible();
    };
    for (QWidget* window : set.all) {
        Keep_Window_On_Screen(window, [window, main_window, all = set.all, place_by_frames] {
            if (!place_by_frames(window)) Keep_Inside_Area(window);
            if (window != main_window) return;
            for (QWidget* other : all)
                if (other != main_window && !place_by_frames(other) && other->isVisible())
                    Keep_Inside_Area(other);
        });
        // Installed after the screen keeper, so it is asked first.
        if (window != set.main && window != set.status)
            window->installEventFilter(new ShortenBelowMain(window, set.main));
    }

    TStatusForm1* status = w.status;
    context.refresh = [status] { status->Refresh(); };
    context.redraw_status = [status] { status->Show_Values(); };
    return set;
}

void Own_By_Main(QWidget* window, QWidget* main) {
    const QPoint at = window->pos();
    window->setParent(main, window->windowFlags() | Qt::Window);
    window->move(at);
}

QWidget* Find_Window(const WindowSet& set, const QString& cls) {
    for (QWidget* w : set.all)
        if (Class_Name(w) == cls) return w;
    return nullptr;
}

}  // namespace zq
