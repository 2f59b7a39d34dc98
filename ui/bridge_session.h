// The one owner of the bridge while the windows run: the link, the
// controller snapshot the operations read and write, and the order of work.
// Every transfer happens on the session's own thread, so the windows never
// wait on USB: a form submits an operation (a function of the link and the
// snapshot, as the headless commands call it) and gets its result back on
// the GUI thread, after the operations submitted before it.
//
// The windows read a copy of the snapshot that the session brings up to
// date after each operation (Snapshot_Changed). While a flash step runs,
// any other operation is refused with the step's name; the session is the
// one place that decides this.
//
// In place (a window test of one form, the in-place bench) the same order
// and refusals hold, but the work runs on the calling thread at once, on
// the windows' snapshot itself; work submitted while work runs (from a
// hook of the bus, or a step's event processing) waits for it to end.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/result.h"
#include "state/operation.h"
#include "state/snapshot.h"

namespace zq {

class BridgeLink;

class BridgeSession : public QObject {
    Q_OBJECT

public:
    using Work = std::function<OperationResult(OperationBus)>;
    using Done = std::function<void(const OperationResult&)>;

    enum class Where { kOwnThread, kInPlace };
    // shown is the windows' copy of the snapshot, kept up to date on the
    // GUI thread. From here on the link is used on the session's thread only.
    BridgeSession(BridgeLink& link, ControllerSnapshot& shown, Where where = Where::kOwnThread);
    // Finishes the work already queued, then stops the thread.
    ~BridgeSession() override;
    BridgeSession(const BridgeSession&) = delete;
    BridgeSession& operator=(const BridgeSession&) = delete;

    // Queues work behind everything submitted before; done runs on the GUI
    // thread once it is over, unless receiver is gone by then. Refused while
    // a flash step runs, with words that name the step.
    Result<> Submit(QObject* receiver, Work work, Done done = {});
    // The same for a stream of moves (a PIP drag, the RAM view's scroll):
    // one of the same key still waiting is replaced, so only the latest
    // position goes out.
    Result<> Submit_Latest(const void* key, QObject* receiver, Work work, Done done = {});
    // Queued whatever runs, never refused: a reconnect after the bus
    // changed, the close-down after a step.
    void Submit_After(QObject* receiver, Work work, Done done = {});
    // A value the windows keep in the snapshot (a colour typed in): made in
    // the windows' copy now and in the session's before its next work, with
    // no work of its own.
    void Keep(std::function<void(ControllerSnapshot&)> change);
    // A flash step (what: "Auto", "Erase", ...): step runs on the session's
    // thread; from now until done has run, Submit and Run_Step refuse
    // naming it.
    Result<> Run_Step(const QString& what, QObject* receiver, std::function<void(BridgeLink&)> step,
                      std::function<void()> done);
    // fn runs on the GUI thread once the running step is over and has
    // unwound (at once without a step), unless receiver is gone by then;
    // one per receiver (a close that waits for the step).
    void After_Step(QObject* receiver, std::function<void()> fn);
    // Whether something of receiver waits for the step's end.
    bool Waits_For_Step(const QObject* receiver) const;
    // Called by a step between its pieces: in place the GUI's events run
    // (a Cancel, a question answered); on the session's thread there is
    // nothing to do, the GUI runs by itself.
    void Let_Events_Run();

    bool in_place() const { return where_ == Where::kInPlace; }
    const BridgeLink& link() const { return link_; }

    // Work queued or running (its done not yet run).
    bool busy() const { return pending_ > 0; }
    // The flash step that runs, or empty.
    const QString& step() const { return step_; }
    // " while the flash step Auto runs", or empty: the tail of a refusal.
    QString While_Step_Text() const;
    // On the GUI thread: lets events run until everything submitted so far
    // is over (its done run). Work submitted meanwhile (a timer's) is not
    // waited for.
    void Wait_Idle();
    // On the GUI thread, before the windows go at exit: work not yet
    // started is dropped, the running one ends (events keep running, so a
    // call it makes on this thread is served) and nothing submitted after
    // runs. The board's hooks then have nothing left to call into.
    void Close();
    // How many pieces of work have been queued; a coalesced move that took
    // a waiting one's place is not counted again.
    uint64_t submitted() const { return submitted_; }
    // Whether the board answered the last transfer (false after a time-out
    // or a board gone, until a transfer goes through).
    bool answering() const { return answering_; }
    // Whether the bridge was claimed when the last work ended.
    bool connected() const { return connected_; }
    // What did not answer in the last operation that met a silent board.
    const QString& unanswered() const { return unanswered_; }

    // Runs fn on the GUI thread and returns when it has run; called on the
    // session's thread by a hook of the bus that must act between two
    // transfers (a script line armed to run inside an operation).
    void Run_On_Gui(const std::function<void()>& fn);

signals:
    void Busy_Changed(bool busy);
    void Step_Changed(bool running);
    // The windows' copy of the snapshot changed: redraw from it.
    void Snapshot_Changed();
    void Answering_Changed(bool answering);

private:
    struct Job {
        Work work;
        Done done;
        QPointer<QObject> receiver;
        const void* key = nullptr;
        bool bound = false;  // had a receiver: done only while it lives
    };
    void Queue(Job job);
    void Serve();
    // In place: runs what is queued, in order, unless that already runs.
    void Drain();
    OperationResult Run(Job& job, ControllerSnapshot& snapshot);
    // What a submission during a flash step gets.
    Failure Refusal() const;
    // The state the worker leaves after a piece of work, for the GUI thread.
    struct After {
        ControllerSnapshot shown;
        bool answering = true;
        bool connected = false;
    };
    void Finish(const Job& job, const OperationResult& result, const After& after);

    const Where where_;
    BridgeLink& link_;
    ControllerSnapshot& shown_;
    ControllerSnapshot snapshot_;  // the session thread's own

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::atomic<bool> served_out_{false};  // the session's thread has ended
    // Kept values not yet made in the session's snapshot.
    std::vector<std::function<void(ControllerSnapshot&)>> changes_;

    // GUI thread only.
    int pending_ = 0;
    uint64_t submitted_ = 0;
    uint64_t finished_ = 0;
    int gui_calls_ = 0;      // Run_On_Gui calls under way
    bool draining_ = false;  // in place: work runs now, further up the stack
    QString step_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> after_step_;
    bool answering_ = true;
    bool connected_ = false;
    QString unanswered_;

    std::thread thread_;  // last: starts once everything above is made
};

}  // namespace zq
