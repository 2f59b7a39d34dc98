/*
 * A filter on the window runs Check_Controls on resize, show and layout requests. A control not
 * wholly inside the client rectangle gets NoFocus, and its old policy waits in a dynamic property
 * until it fits again. That property also marks which controls were changed here.
 */
#include "fields/focus_in_view.h"

#include <QEvent>
#include <QWidget>

namespace zq {

namespace {

// The focus policy a control had before it was hidden from the chain.
constexpr const char* kSavedPolicy = "zqFocusPolicyInView";

// Gives the focus to the next control in the Tab chain that can take it.
void Focus_After(QWidget* w) {
    for (QWidget* next = w->nextInFocusChain(); next && next != w;
         next = next->nextInFocusChain()) {
        if (next->window() == w->window() && (next->focusPolicy() & Qt::TabFocus) &&
            next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    w->clearFocus();
}

void Check_Controls(QWidget* window) {
    const QRect client = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || w->window() != window) continue;
        const QVariant saved = w->property(kSavedPolicy);
        // Controls that never took the focus are skipped; one with a saved policy has NoFocus only
        // because of an earlier check.
        if (!saved.isValid() && w->focusPolicy() == Qt::NoFocus) continue;
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        if (client.contains(place)) {
            if (saved.isValid()) {
                w->setFocusPolicy(static_cast<Qt::FocusPolicy>(saved.toInt()));
                w->setProperty(kSavedPolicy, QVariant());
            }
            continue;
        }
        // Saved only once, since a second check would store NoFocus over the real policy.
        if (!saved.isValid()) w->setProperty(kSavedPolicy, int(w->focusPolicy()));
        w->setFocusPolicy(Qt::NoFocus);
        // The control chosen may be out of view but not yet checked; its own turn in the loop then
        // passes the focus on.
        if (w->hasFocus()) Focus_After(w);
    }
}

class FocusInView : public QObject {
public:
    explicit FocusInView(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
             event->type() == QEvent::LayoutRequest))
            Check_Controls(window_);
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

void Keep_Focus_In_View(QWidget* window) {
    window->installEventFilter(new FocusInView(window));
    Check_Controls(window);
}

}  // namespace zq
