#include "app/window_set.h"

#include <QPointer>

#include <map>
#include <memory>

#include "app/bridge_busy.h"
#include "app/context.h"
#include "app/info_form.h"
#include "app/window_fit.h"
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

WindowSet Create_Windows(const QString& main_status_line) {
    WindowSet set;
    set.main = new TMainForm1(main_status_line);
    TMainForm1::Windows w;
    w.flash = new TFlashForm1();
    w.mpu_write = new TMPUWriteForm1();
    w.ram_view = new TRAMViewForm1();
    w.text = new TTextForm1();
    w.system_set = new TSystemSetForm1();
    w.dma = new TDMAForm1();
    w.draw = new TDrawForm1();
    w.status = new TStatusForm1();
    w.bte = new TBTEForm2();
    w.info = new TInfoForm1();
    w.pip = new TPIPForm1();
    w.record = new TRecordForm1(context().record);
    set.main->Set_Windows(w);
    set.status = w.status;
    set.all = {set.main, w.flash, w.mpu_write, w.ram_view, w.text, w.system_set, w.dma, w.draw,
               w.status, w.bte, w.info, w.pip, w.record};

    // Owned by the main window: one task bar entry for the tool, and the
    // others stay above it and follow it when it is minimised.
    for (QWidget* window : set.all) {
        if (window != set.main) Own_By_Main(window, set.main);
        Keep_Window_On_Screen(window);
        Name_Controls(window);
        Let_Enter_Press_Buttons(window);
    }

    // While a flash step runs only the main window's tool bar and the flash
    // window stay open to the user.
    if (context().link) {
        Guard_While_Held(*context().link, {w.mpu_write, w.ram_view, w.text, w.system_set, w.dma,
                                           w.draw, w.status, w.bte, w.pip});
        context().link->Add_Hold_Observer([main = QPointer<TMainForm1>(set.main)](bool held) {
            if (!held && main) main->Bridge_Released();
        });
    }

    // A window manager frames the main window after it is shown; its outer
    // size is what the other windows are placed by. They are placed again
    // then, each unless the user has moved it since.
    auto placed = std::make_shared<std::map<QWidget*, QPoint>>();
    TStatusForm1* status_window = w.status;
    std::vector<QWidget*> others(set.all.begin() + 1, set.all.end());
    Watch_Frame(set.main, [others, status_window, placed] {
        for (QWidget* window : others) {
            const auto at = placed->find(window);
            if (at != placed->end() && window->pos() != at->second) continue;
            if (window == status_window) Place_Beside_Main(window);
            else Place_Below_Main(window);
            if (window->isVisible()) Keep_Inside_Area(window);
            (*placed)[window] = window->pos();
        }
    });

    TStatusForm1* status = w.status;
    context().refresh = [status] { status->Refresh(); };
    context().redraw_status = [status] { status->Show_Values(); };
    context().model_text = [status] { return status->Model_Text(); };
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
