// Keeps top-level windows reachable on the screen they open on, whatever
// its size, scaling or text size: a window that fits keeps its place and
// size; one that sticks out is moved in; one larger than the screen's
// available area is made smaller and its content scrolls.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QRectF>

#include <functional>

class QWidget;

namespace zq {

// Where a frame of that geometry goes in area: unchanged when it fits,
// else moved in, and no larger than area.
QRect Fit_Frame(const QRect& frame, const QRect& area);

// The available geometry of the screen the window is on (the primary
// screen before it has one).
QRect Available_Area(const QWidget* window);

// Applies Fit_Frame to the window now. A window whose minimum size is
// larger than the area gets its content put in a scroll area first, so
// that it can be made smaller.
void Keep_Inside_Area(QWidget* window);

// Keeps the window inside the area each time it is shown (once its frame is
// known) and when it moves to another screen. Given when_framed, that runs
// in place of the check when the frame becomes known (a window the caller
// places by its frame then).
void Keep_Window_On_Screen(QWidget* window, std::function<void()> when_framed = {});

// Calls changed whenever the margins of the frame around window become
// known or change. A window manager frames a window some time after it is
// shown and need not tell the window: after each show the margins are
// looked at every few milliseconds until they are known.
void Watch_Frame(QWidget* window, std::function<void()> changed);

// Whether the window manager has put its frame around the window: only
// then does the window's outer geometry say where the frame is. Without a
// window manager, or one that draws no frames, never.
bool Frame_Known(const QWidget* window);

// The margins of the frame around the window; none while it has no frame.
// On X11 they are read from the window manager's _NET_FRAME_EXTENTS each
// time: Qt keeps what it read first, which is nothing for a window it asked
// about before the manager had framed it, and may never look again.
QMargins Frame_Margins(const QWidget* window);

// The window with its frame, where the frame is.
QRect Outer_Geometry(const QWidget* window);

// With ZQ_PLACEMENT_LOG set: a line on stderr of what placing a window
// did and where the window was then, for a placement that goes wrong only
// on some machine's window manager.
void Placement_Log(const QWidget* window, const char* what);

// Moves the window so its frame's top left corner is at, by the frame as
// it is now (the client area there while it has none).
void Move_Frame_To(QWidget* window, const QPoint& at);

// The same two in the screen's device pixels. At a scale a frame's border
// can be half a logical pixel: placed by device pixels, a window goes at
// the first pixel at or after the point (at scale 2 a frame of odd border
// asked at x 0 goes at x 1, never at -1 off the screen).
QRectF Outer_Device_Geometry(const QWidget* window);
// Returns where the frame goes.
QPointF Move_Frame_To_Device(QWidget* window, const QPointF& at);
// Whether the window was moved a short while ago and has not yet been seen
// where it was moved to: a frame that becomes known (or changes) meanwhile
// may have been guessed wrong when the move was worked out.
bool Move_Pending(const QWidget* window);

// Makes the window smaller where its frame, put with its top left corner
// at device pixel at, would reach past the area's right or bottom edge, so
// it ends there; its content scrolls when it cannot be made that small. A
// window placed below another keeps its top this way rather than being
// moved up over it. The place is given: a shown window's geometry follows
// a move only once the window system has made it.
void Fit_From(QWidget* window, const QPointF& at);

}  // namespace zq
