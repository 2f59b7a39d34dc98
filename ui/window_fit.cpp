#include "ui/window_fit.h"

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
#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>

namespace zq {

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
}

class FrameWatcher : public QObject {
public:
    FrameWatcher(QWidget* window, std::function<void()> changed)
        : QObject(window), window_(window), changed_(std::move(changed)) {
        poll_.setInterval(kPollMs);
        connect(&poll_, &QTimer::timeout, this, [this] {
            Look();
            if (++polls_ >= kPolls || Frame_Known(window_)) poll_.stop();
        });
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
    // only when the manager moves the client area into its frame. So after
    // each show the margins are looked at until they are known, for two
    // seconds at most (a manager that draws no frames never gives any).
    static constexpr int kPollMs = 20, kPolls = 100;

    void Look() {
        if (!window_->isVisible()) return;
        const QMargins margins = Frame_Margins(window_);
        if (margins == margins_) return;
        margins_ = margins;
        changed_();
    }

    QWidget* window_;
    std::function<void()> changed_;
    QTimer poll_;
    int polls_ = 0;
    QMargins margins_;
};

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
    // The offscreen platform answers as X11 too, with no connection.
    if (QGuiApplication::platformName() != "xcb") return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const WId id = window->internalWinId();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !id) return std::nullopt;
    static xcb_atom_t extents_atom = XCB_ATOM_NONE;
    if (extents_atom == XCB_ATOM_NONE) {
        static constexpr char kName[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
        if (!atom) return std::nullopt;
        extents_atom = atom->atom;
        std::free(atom);
    }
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

QMargins Frame_Margins(const QWidget* window) {
    if (const std::optional<QMargins> device = X11_Frame_Extents(window)) {
        const qreal scale = window->devicePixelRatioF();
        const auto logical = [scale](int v) { return qRound(v / scale); };
        return QMargins(logical(device->left()), logical(device->top()), logical(device->right()),
                        logical(device->bottom()));
    }
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                    frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

QRect Outer_Geometry(const QWidget* window) {
    return window->geometry().marginsAdded(Frame_Margins(window));
}

void Move_Frame_To(QWidget* window, const QPoint& at) {
    const QMargins margins = Frame_Margins(window);
    // Placed by its client area: Qt's own idea of the frame may be stale.
    if (!margins.isNull())
        window->setGeometry(QRect(at + QPoint(margins.left(), margins.top()), window->size()));
    else
        window->move(at);
}

void Watch_Frame(QWidget* window, std::function<void()> changed) {
    window->installEventFilter(new FrameWatcher(window, std::move(changed)));
}

void Keep_Window_On_Screen(QWidget* window) {
    auto* keeper = new ScreenKeeper(window);
    window->installEventFilter(keeper);
    // Framed later, and then perhaps sticking out: brought in once more,
    // never against a move the user makes.
    Watch_Frame(window, [window] { Keep_Inside_Area(window); });
    // A window already showing is brought in now.
    if (window->isVisible()) Keep_Inside_Area(window);
}

}  // namespace zq
