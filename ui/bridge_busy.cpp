#include "ui/bridge_busy.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "ui/bridge_session.h"
#include "ui/prompts.h"

namespace zq {

namespace {

// What a hold changed, so its end can put it back.
struct Closed {
    std::vector<std::pair<QPointer<QWidget>, bool>> parts;  // a window's part, its own state
    std::vector<QPointer<QTimer>> timers;                   // paused while they ran
};

constexpr const char* kSends = "zq_sends";

void Close(const std::vector<QPointer<QWidget>>& windows, Closed& closed) {
    for (const QPointer<QWidget>& window : windows) {
        if (!window) continue;
        for (QWidget* part : window->findChildren<QWidget*>()) {
            if (!part->property(kSends).toBool()) continue;
            // Its own state: one inside a disabled group follows the group.
            closed.parts.emplace_back(part, !part->testAttribute(Qt::WA_ForceDisabled));
            part->setEnabled(false);
        }
        for (QTimer* timer : window->findChildren<QTimer*>()) {
            if (!timer->isActive()) continue;
            timer->stop();
            closed.timers.emplace_back(timer);
        }
    }
}

void Reopen(Closed& closed) {
    // In the reverse order: a control met twice keeps its first state.
    for (auto it = closed.parts.rbegin(); it != closed.parts.rend(); ++it)
        if (it->first) it->first->setEnabled(it->second);
    for (const QPointer<QTimer>& timer : closed.timers)
        if (timer) timer->start();
    closed = {};
}

}  // namespace

void Mark_Sending(QWidget* control) {
    control->setProperty(kSends, true);
}

void Guard_While_Step_Runs(BridgeSession& session, const std::vector<QWidget*>& windows) {
    auto guarded = std::make_shared<std::vector<QPointer<QWidget>>>(windows.begin(), windows.end());
    auto closed = std::make_shared<Closed>();
    QObject::connect(&session, &BridgeSession::Step_Changed, &session,
                     [guarded, closed](bool running) {
                         if (running)
                             Close(*guarded, *closed);
                         else
                             Reopen(*closed);
                     });
}

void Cancel_Step_To_Close(BridgeSession& session, QWidget* window,
                          const std::function<void()>& cancel) {
    if (session.Waits_For_Step(window)) return;
    if (prompts().Ask("Warning!!", "A flash step is running. Cancel it and close?") !=
        Prompts::Answer::Yes)
        return;
    cancel();
    session.After_Step(window, [window] { window->close(); });
}

}  // namespace zq
