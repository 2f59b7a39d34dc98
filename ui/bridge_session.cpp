#include "ui/bridge_session.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <utility>

#include "link/bridge_link.h"

namespace zq {

BridgeSession::BridgeSession(BridgeLink& link, ControllerSnapshot& shown, Where where)
    : where_(where),
      link_(link),
      shown_(shown),
      snapshot_(shown),
      connected_(link.bridge_connected == 1) {
    if (where_ == Where::kOwnThread) thread_ = std::thread([this] { Serve(); });
}

BridgeSession::~BridgeSession() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BridgeSession::Close() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    if (!thread_.joinable()) return;
    wake_.notify_all();
    while (!served_out_) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    thread_.join();
}

QString BridgeSession::While_Step_Text() const {
    if (step_.isEmpty()) return {};
    return QString(" while the flash step %1 runs").arg(step_);
}

Failure BridgeSession::Refusal() const {
    return Failure{"The bridge is busy: the flash step " + step_.toStdString() + " runs."};
}

Result<> BridgeSession::Submit(QObject* receiver, Work work, Done done) {
    if (!step_.isEmpty()) return Refusal();
    Queue({std::move(work), std::move(done), receiver, nullptr, receiver != nullptr});
    return {};
}

Result<> BridgeSession::Submit_Latest(const void* key, QObject* receiver, Work work, Done done) {
    if (!step_.isEmpty()) return Refusal();
    {
        std::lock_guard lock(mutex_);
        for (Job& waiting : queue_) {
            if (waiting.key != key) continue;
            // Not started yet: the newer position takes its place, and the
            // count of work pending stays as it is.
            waiting = {std::move(work), std::move(done), receiver, key, receiver != nullptr};
            return {};
        }
    }
    Queue({std::move(work), std::move(done), receiver, key, receiver != nullptr});
    return {};
}

void BridgeSession::Submit_After(QObject* receiver, Work work, Done done) {
    Queue({std::move(work), std::move(done), receiver, nullptr, receiver != nullptr});
}

void BridgeSession::Keep(std::function<void(ControllerSnapshot&)> change) {
    change(shown_);
    if (in_place()) return;  // the work runs on shown_ itself
    const std::lock_guard lock(mutex_);
    changes_.push_back(std::move(change));
}

Result<> BridgeSession::Run_Step(const QString& what, QObject* receiver,
                                 std::function<void(BridgeLink&)> step,
                                 std::function<void()> done) {
    if (!step_.isEmpty()) return Refusal();
    step_ = what;
    emit Step_Changed(true);
    Queue({[step = std::move(step)](OperationBus bus) {
               step(bus.link);
               return OperationResult{};
           },
           // The step is over whether or not its window still lives.
           [this, done = std::move(done), bound = receiver != nullptr,
            receiver = QPointer<QObject>(receiver)](const OperationResult&) {
               step_.clear();
               emit Step_Changed(false);
               if (done && (!bound || receiver)) done();
               for (auto& [waiting, fn] : std::exchange(after_step_, {}))
                   if (waiting) After_Step(waiting, std::move(fn));
           },
           nullptr, nullptr, false});
    return {};
}

void BridgeSession::After_Step(QObject* receiver, std::function<void()> fn) {
    if (!step_.isEmpty()) {
        if (!Waits_For_Step(receiver)) after_step_.emplace_back(receiver, std::move(fn));
        return;
    }
    // Not inside the step's last call: from the event loop.
    QTimer::singleShot(0, receiver, std::move(fn));
}

bool BridgeSession::Waits_For_Step(const QObject* receiver) const {
    for (const auto& [waiting, fn] : after_step_)
        if (waiting == receiver) return true;
    return false;
}

void BridgeSession::Let_Events_Run() {
    if (in_place()) QCoreApplication::processEvents();
}

void BridgeSession::Queue(Job job) {
    {
        // After Close: nothing runs any more, and nothing is pending.
        std::lock_guard lock(mutex_);
        if (stopping_) return;
    }
    ++submitted_;
    if (++pending_ == 1) emit Busy_Changed(true);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    if (in_place())
        Drain();
    else
        wake_.notify_one();
}

OperationResult BridgeSession::Run(Job& job, ControllerSnapshot& snapshot) {
    link_.Begin_Operation();
    OperationResult result = job.work(OperationBus{link_, snapshot});
    result.unanswered = link_.unanswered();
    link_.End_Operation();
    return result;
}

void BridgeSession::Drain() {
    if (draining_) return;  // the loop further up runs it in its turn
    draining_ = true;
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        const OperationResult result = Run(job, shown_);
        Finish(job, result, After{{}, link_.answering(), link_.bridge_connected == 1});
    }
    draining_ = false;
}

void BridgeSession::Serve() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                served_out_ = true;
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
            for (const auto& change : changes_) change(snapshot_);
            changes_.clear();
        }
        OperationResult result = Run(job, snapshot_);
        After after{snapshot_, link_.answering(), link_.bridge_connected == 1};
        QMetaObject::invokeMethod(
            this,
            [this, job = std::move(job), result = std::move(result), after = std::move(after)] {
                Finish(job, result, after);
            },
            Qt::QueuedConnection);
    }
}

void BridgeSession::Finish(const Job& job, const OperationResult& result, const After& after) {
    --pending_;
    ++finished_;
    if (!in_place()) {
        shown_ = after.shown;
        // Kept since this work began: still owed to the session's snapshot,
        // and shown meanwhile.
        const std::lock_guard lock(mutex_);
        for (const auto& change : changes_) change(shown_);
    }
    connected_ = after.connected;
    const bool answering = after.answering;
    if (!result.unanswered.empty()) unanswered_ = QString::fromStdString(result.unanswered);
    // The receiver's done comes before the redraw: a window that shows the
    // result and the status window then agree.
    if (job.done && (!job.bound || job.receiver)) job.done(result);
    emit Snapshot_Changed();
    if (answering != answering_) {
        answering_ = answering;
        emit Answering_Changed(answering);
    }
    if (pending_ == 0) emit Busy_Changed(false);
}

void BridgeSession::Wait_Idle() {
    // Called from inside Run_On_Gui the session's thread waits on this one:
    // its work cannot finish before this returns. In place, called from
    // inside work, the work waiting behind it runs once this returns.
    if (gui_calls_ > 0 || draining_) return;
    // Work finishes in the order it was queued.
    const uint64_t mark = submitted_;
    while (finished_ < mark) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BridgeSession::Run_On_Gui(const std::function<void()>& fn) {
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, &fn] {
            ++gui_calls_;
            fn();
            --gui_calls_;
        },
        Qt::BlockingQueuedConnection);
}

}  // namespace zq
