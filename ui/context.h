// The process-wide pieces that every window works with: the one bridge
// link (with its transfer buffer), the one controller snapshot, and the few
// services of the main and status windows that function windows call.
#pragma once

#include <QString>

#include <functional>

#include "link/bridge_link.h"
#include "record/operation_record.h"
#include "state/operation.h"
#include "state/snapshot.h"

class QColorDialog;
class QObject;
class QWidget;

namespace zq {

struct Context {
    BridgeLink* link = nullptr;
    ControllerSnapshot snapshot;
    // Every operation that reached the board, for the Record window.
    OperationRecord record;

    // The status window's Refresh: re-reads the snapshot and redraws.
    std::function<void()> refresh;
    // The status window redrawn from the snapshot as it stands: each
    // window's operation ends with its own re-read.
    std::function<void()> redraw_status;
    // The model the windows go by; unset, the one the snapshot shows (the
    // status window's "IC:" value). Window tests set it to try a model.
    std::function<QString()> model_text;
    // The main window's RAM View button enabled or disabled.
    std::function<void(bool)> enable_ram_view;
    // The main window's one colour dialog (ColorDialog1), shared by every
    // Palette Tool so the last colour carries over between windows.
    QColorDialog* colour_dialog = nullptr;
    // The main window, for placing the other windows relative to it.
    QWidget* main_window = nullptr;
    // Where the main window loads its connection pictures (usb_on.ico,
    // usb_off.ico) from; empty, the executable's own folder.
    QString connection_pictures;
    // The flash window's largest read after the leading byte (--read-piece);
    // 0: its own.
    int flash_read_piece = 0;
};

Context& context();

inline BridgeLink& bridge() {
    return *context().link;
}
inline ControllerSnapshot& snapshot() {
    return context().snapshot;
}
void Refresh_Status();
void Redraw_Status();
// The link and snapshot, as every operation takes them.
inline OperationBus Operation_Bus() {
    return {bridge(), snapshot()};
}
QString Model_Text();
// The RAM View button enabled for a model that has the window, disabled for
// one that has not, left as it is for an unknown model.
void Enable_RAM_View_By_Model();

// A window's class name without its namespace ("TDrawForm1"), the name
// scripts and the open actions go by.
QString Class_Name(const QObject* object);

// Switched windows open at the left edge just below the main window.
void Place_Below_Main(QWidget* window);
// The status window opens at the top, right of the main window.
void Place_Beside_Main(QWidget* window);

}  // namespace zq
