#include "ui/window_fit.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QLayout>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

#include <xcb/xcb.h>

namespace zq {

namespace {

xcb_connection_t* X11_Connection();

// Where the X server has the window's client area, which Qt may not yet
// have heard of.
QString X11_Client_Place(const QWidget* window) {
    xcb_connection_t* connection = X11_Connection();
    const WId id = window->internalWinId();
    if (!connection || !id) return "-";
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, xcb_window_t(id), screen->root, 0, 0),
        nullptr);
    if (!reply) return "?";
    QString place = QString("%1,%2").arg(reply->dst_x).arg(reply->dst_y);
    std::free(reply);
    return place;
}

}  // namespace

void Placement_Log(const QWidget* window, const char* what) {
    static const bool on = qEnvironmentVariableIsSet("ZQ_PLACEMENT_LOG");
    if (!on) return;
    static QElapsedTimer since;
    if (!since.isValid()) since.start();
    const QRect qt = window->geometry();
    const QRectF frame = Outer_Device_Geometry(window);
    std::fprintf(
        stderr, "placement %lld ms %s: %s; visible %d, Qt %d,%d %dx%d, X %s, frame %g,%g %gx%g\n",
        static_cast<long long>(since.elapsed()), window->metaObject()->className(), what,
        int(window->isVisible()), qt.x(), qt.y(), qt.width(), qt.height(),
        qPrintable(X11_Client_Place(window)), frame.x(), frame.y(), frame.width(), frame.height());
}

QRect Fit_Frame(const QRect& frame, const QRect& area) {
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    if (fitted.right() > area.right()) fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom()) fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left()) fitted.moveLeft(area.left());
    if (fitted.top() < area.top()) fitted.moveTop(area.top());
    return fitted;
}

QRect Available_Area(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

namespace {

constexpr const char* kScrolledContent = "ScrolledWindowContent";

// Moves the window's layout and children into a scroll area that becomes
// its only content, so the window's own minimum size no longer holds it
// larger than the screen. Object names and the parent chain below the
// window stay the same for everything that looks controls up by name.
void Scroll_Content(QWidget* window) {
    if (window->findChild<QScrollArea*>(kScrolledContent, Qt::FindDirectChildrenOnly)) return;
    QLayout* layout = window->layout();
    if (!layout) return;
    auto* content = new QWidget;
    const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    content->setLayout(layout);  // takes the layout and its widgets over
    for (QWidget* child : children) {
        if (child->parentWidget() != window || child->isWindow()) continue;
        const QPoint at = child->pos();
        const bool shown = !child->isHidden();
        child->setParent(content);
        child->move(at);
        child->setVisible(shown);
    }
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(kScrolledContent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Made while the window shows (in its show handler, say): a new child of
    // a shown window stays hidden until told.
    if (window->isVisible()) scroll->show();
}

xcb_atom_t Frame_Extents_Atom(xcb_connection_t* connection) {
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static constexpr char kName[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
        if (!reply) return XCB_ATOM_NONE;
        atom = reply->atom;
        std::free(reply);
    }
    return atom;
}

xcb_connection_t* X11_Connection() {
    // The offscreen platform answers as X11 too, with no connection.
    if (QGuiApplication::platformName() != "xcb") return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

class FrameWatcher;

// A window manager sets _NET_FRAME_EXTENTS when it frames a window, however
// long that takes on a loaded machine: the watchers hear of it from the X
// server rather than only by looking for a while after each show.
class FrameExtentsFilter : public QAbstractNativeEventFilter {
public:
    static void Add(FrameWatcher* w) {
        if (!Instance().installed_ && X11_Connection()) {
            Instance().installed_ = true;
            QCoreApplication::instance()->installNativeEventFilter(&Instance());
        }
        Instance().watchers_.insert(w);
    }
    static void Remove(FrameWatcher* w) { Instance().watchers_.erase(w); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

private:
    static FrameExtentsFilter& Instance() {
        static FrameExtentsFilter filter;
        return filter;
    }
    bool installed_ = false;
    std::set<FrameWatcher*> watchers_;
};

class FrameWatcher : public QObject {
public:
    FrameWatcher(QWidget* window, std::function<void()> changed)
        : QObject(window), window_(window), changed_(std::move(changed)) {
        poll_.setInterval(kPollMs);
        connect(&poll_, &QTimer::timeout, this, [this] {
            Look();
            if (++polls_ >= kPolls || Frame_Known(window_)) poll_.stop();
        });
        FrameExtentsFilter::Add(this);
    }
    ~FrameWatcher() override { FrameExtentsFilter::Remove(this); }

    // The X server said the window's frame extents changed: looked at once
    // the event has been handled, never inside Qt's own event dispatch.
    void Extents_Changed(uint32_t x_window) {
        if (window_->internalWinId() != WId(x_window)) return;
        QTimer::singleShot(0, this, [this] { Look(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Show) {
            polls_ = 0;
            poll_.start();
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            Look();
        }
        return false;
    }

private:
    // Qt tells no one when it learns a window's frame: a move comes with it
    // only when the manager moves the client area into its frame. Under X
    // the frame extents' property says it; elsewhere, after each show the
    // margins are looked at until they are known, for two seconds at most
    // (a manager that draws no frames never gives any).
    static constexpr int kPollMs = 20, kPolls = 100;

    void Look() {
        if (!window_->isVisible()) return;
        const QMargins margins = Frame_Margins(window_);
        if (margins == margins_) return;
        margins_ = margins;
        Placement_Log(window_, "frame margins changed");
        changed_();
    }

    QWidget* window_;
    std::function<void()> changed_;
    QTimer poll_;
    int polls_ = 0;
    QMargins margins_;
};

bool FrameExtentsFilter::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    xcb_connection_t* connection = X11_Connection();
    if (!connection || notify->atom != Frame_Extents_Atom(connection)) return false;
    // A copy: a watcher's window may go while the set is walked.
    const std::set<FrameWatcher*> watchers = watchers_;
    for (FrameWatcher* w : watchers) w->Extents_Changed(notify->window);
    return false;
}

class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Show) {
            Keep_Inside_Area(window_);
            // The frame around the window is known only once the window
            // system has put it up: check again then.
            QPointer<QWidget> w = window_;
            QTimer::singleShot(0, window_, [w] {
                if (w && w->isVisible()) Keep_Inside_Area(w);
            });
            if (QWindow* handle = window_->windowHandle(); handle && !screen_hooked_) {
                screen_hooked_ = true;
                QObject::connect(handle, &QWindow::screenChanged, window_, [w] {
                    if (w && w->isVisible()) Keep_Inside_Area(w);
                });
            }
        }
        return false;
    }

private:
    QWidget* window_;
    bool screen_hooked_ = false;
};

}  // namespace

void Keep_Inside_Area(QWidget* window) {
    QRect area = Available_Area(window);
    // At a fractional scale (QT_FONT_DPI=144: 1.5) the window system rounds
    // a window's place and its size to device pixels each on its own, and
    // their sum can end one pixel past the screen: the far edges keep one
    // logical pixel free.
    const qreal scale = window->devicePixelRatioF();
    if (scale != std::floor(scale)) area.adjust(0, 0, -1, -1);
    QRect frame = Outer_Geometry(window);
    const QSize margins = frame.size() - window->geometry().size();
    const QSize room = area.size() - margins;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (least.width() > room.width() || least.height() > room.height()) {
        Scroll_Content(window);
        frame.setSize(frame.size().boundedTo(area.size()));
    }
    const QRect fitted = Fit_Frame(frame, area);
    if (fitted == frame && frame.size() == Outer_Geometry(window).size()) return;
    Placement_Log(window, "kept inside the area");
    window->resize(fitted.size() - margins);
    Move_Frame_To(window, fitted.topLeft());
}

bool Frame_Known(const QWidget* window) {
    return !Frame_Margins(window).isNull();
}

namespace {

// The window manager's _NET_FRAME_EXTENTS of the window in device pixels;
// none off X11, before the window exists there, or while it has none.
std::optional<QMargins> X11_Frame_Extents(const QWidget* window) {
    xcb_connection_t* connection = X11_Connection();
    const WId id = window->internalWinId();
    if (!connection || !id) return std::nullopt;
    const xcb_atom_t extents_atom = Frame_Extents_Atom(connection);
    if (extents_atom == XCB_ATOM_NONE) return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, xcb_window_t(id), extents_atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    if (!reply) return std::nullopt;
    std::optional<QMargins> margins;
    if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 16) {
        // left, right, top, bottom
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(reply);
    return margins;
}

}  // namespace

namespace {

// The frame's margins in device pixels: at a scale a window manager's
// border of one pixel is half a logical pixel, which logical margins cannot
// say.
QMarginsF Device_Margins(const QWidget* window) {
    if (const std::optional<QMargins> device = X11_Frame_Extents(window)) return QMarginsF(*device);
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    const qreal scale = window->devicePixelRatioF();
    const QMarginsF margins(inner.left() - frame.left(), inner.top() - frame.top(),
                            frame.right() - inner.right(), frame.bottom() - inner.bottom());
    // Qt works its margins out from the frame window as it is when asked;
    // a manager that has made the frame but not yet sized it (openbox's is
    // 1x1 at first) gives a frame smaller than the window: not known yet.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return {};
    return margins * scale;
}

// The logical coordinate whose device pixel is the first at or after
// device: a frame placed after or below another never covers its last row.
int Logical_At_Or_After(qreal device, qreal scale) {
    return int(std::ceil(device / scale - 1e-6));
}

}  // namespace

QMargins Frame_Margins(const QWidget* window) {
    const QMarginsF device = Device_Margins(window);
    const qreal scale = window->devicePixelRatioF();
    const auto logical = [scale](qreal v) { return qRound(v / scale); };
    return QMargins(logical(device.left()), logical(device.top()), logical(device.right()),
                    logical(device.bottom()));
}

QRect Outer_Geometry(const QWidget* window) {
    return window->geometry().marginsAdded(Frame_Margins(window));
}

QRectF Outer_Device_Geometry(const QWidget* window) {
    const qreal scale = window->devicePixelRatioF();
    const QRect inner = window->geometry();
    return QRectF(QPointF(inner.topLeft()) * scale, QSizeF(inner.size()) * scale)
        .marginsAdded(Device_Margins(window));
}

namespace {

QPointF Move_Frame_Now(QWidget* window, const QPointF& at) {
    const QMarginsF margins = Device_Margins(window);
    const qreal scale = window->devicePixelRatioF();
    // Placed by its client area: Qt's own idea of the frame may be stale.
    const QPoint client(Logical_At_Or_After(at.x() + margins.left(), scale),
                        Logical_At_Or_After(at.y() + margins.top(), scale));
    if (!margins.isNull())
        window->setGeometry(QRect(client, window->size()));
    else
        window->move(client);
    Placement_Log(window, "moved");
    return QPointF(client) * scale - QPointF(margins.left(), margins.top());
}

// A move asked of a shown window can be lost: when the window manager has
// put the window elsewhere and Qt has not yet heard where, Qt's geometry
// still says the place asked for and a move there changes nothing. So for
// a while after a move, each move the window makes is checked once its
// frame is known, and one away from the place asked for is asked again;
// once the window is seen there it is the user's to move.
class PlaceHolder : public QObject {
public:
    static constexpr const char* kName = "WindowPlaceHolder";
    explicit PlaceHolder(QWidget* window) : QObject(window), window_(window) {
        setObjectName(kName);
        window->installEventFilter(this);
    }
    void Hold(const QPointF& at) {
        at_ = at;
        tries_ = 0;
        since_.start();
    }
    bool Holding() const {
        return since_.isValid() && since_.elapsed() <= kHoldMs && tries_ < kTries;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Move || !since_.isValid()) return false;
        if (since_.elapsed() > kHoldMs || tries_ >= kTries) {
            since_.invalidate();
            return false;
        }
        if (!Frame_Known(window_)) return false;
        const QPointF now = Outer_Device_Geometry(window_).topLeft();
        const qreal scale = window_->devicePixelRatioF();
        if (std::abs(now.x() - at_.x()) < scale && std::abs(now.y() - at_.y()) < scale) {
            since_.invalidate();
            return false;
        }
        ++tries_;
        Placement_Log(window_, "seen away from its place: asked again");
        // Asked again once the move has been handled, by the geometry Qt
        // now knows.
        QTimer::singleShot(0, this, [this] {
            if (since_.isValid() && window_->isVisible()) Move_Frame_Now(window_, at_);
        });
        return false;
    }

private:
    static constexpr qint64 kHoldMs = 10000;
    static constexpr int kTries = 5;
    QWidget* window_;
    QPointF at_;
    int tries_ = 0;
    QElapsedTimer since_;
};

}  // namespace

namespace {

// The window's holder, once a move has made one; found by name: the class
// has no meta-object of its own.
PlaceHolder* Holder_Of(const QWidget* window) {
    return static_cast<PlaceHolder*>(
        window->findChild<QObject*>(PlaceHolder::kName, Qt::FindDirectChildrenOnly));
}

}  // namespace

QPointF Move_Frame_To_Device(QWidget* window, const QPointF& at) {
    const QPointF frame_at = Move_Frame_Now(window, at);
    if (window->isVisible()) {
        PlaceHolder* holder = Holder_Of(window);
        if (!holder) holder = new PlaceHolder(window);
        holder->Hold(frame_at);
    }
    return frame_at;
}

bool Move_Pending(const QWidget* window) {
    const PlaceHolder* holder = Holder_Of(window);
    return holder && holder->Holding();
}

void Move_Frame_To(QWidget* window, const QPoint& at) {
    Move_Frame_To_Device(window, QPointF(at) * window->devicePixelRatioF());
}

void Fit_From(QWidget* window, const QPointF& at) {
    const qreal scale = window->devicePixelRatioF();
    const QRect area = Available_Area(window);
    const QMarginsF margins = Device_Margins(window);
    const auto room = [scale](qreal device) {
        int logical = int(std::floor(device / scale + 1e-6));
        // As Keep_Inside_Area: one logical pixel free at a fractional scale.
        if (scale != std::floor(scale)) --logical;
        return logical;
    };
    const QSize fits(room((area.right() + 1) * scale - at.x() - margins.left() - margins.right()),
                     room((area.bottom() + 1) * scale - at.y() - margins.top() - margins.bottom()));
    if (fits.width() <= 0 || fits.height() <= 0) return;
    const QSize size = window->size();
    if (size.width() <= fits.width() && size.height() <= fits.height()) return;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (least.width() > fits.width() || least.height() > fits.height()) Scroll_Content(window);
    Placement_Log(window, "made smaller to fit");
    window->resize(size.boundedTo(fits));
}

void Watch_Frame(QWidget* window, std::function<void()> changed) {
    window->installEventFilter(new FrameWatcher(window, std::move(changed)));
}

void Keep_Window_On_Screen(QWidget* window, std::function<void()> when_framed) {
    auto* keeper = new ScreenKeeper(window);
    window->installEventFilter(keeper);
    // Framed later, and then perhaps sticking out: brought in once more,
    // never against a move the user makes.
    if (!when_framed) when_framed = [window] { Keep_Inside_Area(window); };
    Watch_Frame(window, std::move(when_framed));
    // A window already showing is brought in now.
    if (window->isVisible()) Keep_Inside_Area(window);
}

}  // namespace zq
