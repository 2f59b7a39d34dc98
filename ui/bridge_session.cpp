#include "ui/bridge_session.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

#include "link/bridge_link.h"

namespace zq {

BridgeSession::BridgeSession(BridgeLink& link, ControllerSnapshot& shown)
    : link_(link),
      shown_(shown),
      snapshot_(shown),
      connected_(link.bridge_connected == 1),
      thread_([this] { Serve(); }) {}

BridgeSession::~BridgeSession() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BridgeSession::Close() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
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
    const std::lock_guard lock(mutex_);
    changes_.push_back(std::move(change));
}

void BridgeSession::Run_Step(const QString& what, QObject* receiver,
                             std::function<void(BridgeLink&)> step, std::function<void()> done) {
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
           },
           nullptr, nullptr, false});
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
    wake_.notify_one();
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
        link_.Begin_Operation();
        OperationResult result = job.work(OperationBus{link_, snapshot_});
        result.unanswered = link_.unanswered();
        link_.End_Operation();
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
    shown_ = after.shown;
    {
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
    // its work cannot finish before this returns.
    if (gui_calls_ > 0) return;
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
