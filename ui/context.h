// What every window works with, made once by whoever starts the windows
// (the tool, a test, a bench) and handed to each window: the one bridge
// link (with its transfer buffer), the windows' copy of the controller
// snapshot, the session that owns the bridge, and the few services of the
// main and status windows that function windows call.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "link/bridge_link.h"
#include "record/operation_record.h"
#include "state/operation.h"
#include "state/snapshot.h"
#include "ui/bridge_session.h"

class QColorDialog;
class QObject;
class QWidget;

namespace zq {

class Context {
public:
    // The link, used on the session's thread only once the session exists.
    BridgeLink* link = nullptr;
    // The windows' copy of the snapshot; the session keeps it up to date.
    ControllerSnapshot snapshot;
    // The one owner of the bridge while the windows run, on its own thread:
    // every operation goes through it. Unset (a window test of one form, the
    // in-place bench), Session() is one that runs the work in place.
    BridgeSession* session = nullptr;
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

    Context() = default;
    // One per run of the windows: they hold on to it.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    BridgeLink& bridge() { return *link; }
    // The session every operation goes through: the one set, or one of the
    // context's own that runs in place on link (made again for a new link).
    // Without a session set, link must be set: a context with neither (a
    // window test of a form that never sends) has no bridge to hand out.
    BridgeSession& Session();

    // The status window's Refresh: re-reads the snapshot and redraws.
    void Refresh_Status();
    // The status window redrawn from the snapshot as it stands.
    void Redraw_Status();
    // Hands an operation to the bridge session; done runs on the GUI thread
    // with its result once it is over (while receiver lives), and the
    // status window is redrawn. Refused, with the reason shown in a message
    // box, while a flash step runs. The status window's own operations
    // redraw it themselves (redraw false). In place the status window is
    // redrawn by hand after done (the tool's status window follows its
    // session's Snapshot_Changed instead). False without a link.
    bool Submit_Operation(QObject* receiver, BridgeSession::Work work,
                          BridgeSession::Done done = {}, bool redraw = true);
    // The same for a stream of moves: only the latest of key waiting goes
    // out.
    bool Submit_Move(const void* key, QObject* receiver, BridgeSession::Work work,
                     BridgeSession::Done done = {});
    // A value the windows keep in the snapshot (a colour typed in), written
    // to their copy now and to the session's in its turn, without a
    // transfer.
    void Keep_In_Snapshot(const std::function<void(ControllerSnapshot&)>& change);
    // The model the windows go by.
    QString Model_Text() const;
    // Whether the last connect claimed the bridge, as the windows know it.
    bool Bridge_Connected() const;
    // The RAM View button enabled for a model that has the window, disabled
    // for one that has not, left as it is for an unknown model.
    void Enable_RAM_View_By_Model();

private:
    BridgeSession::Done With_Redraw(BridgeSession::Done done, bool redraw);
    std::unique_ptr<BridgeSession> in_place_;
};

// A window's class name without its namespace ("TDrawForm1"), the name
// scripts and the open actions go by.
QString Class_Name(const QObject* object);

// Switched windows open at the left edge just below the main window (at
// the top while there is none).
void Place_Below_Main(QWidget* window, const QWidget* main);
// Whether the window's frame starts just below the shown main window's,
// where Place_Below_Main puts it (not moved since).
bool Is_Below_Main(const QWidget* window, const QWidget* main);
// The status window opens at the top, right of the main window.
void Place_Beside_Main(QWidget* window, const QWidget* main);
// The main window's frame goes to the screen's top left corner.
void Place_At_Top_Left(QWidget* window);

}  // namespace zq
