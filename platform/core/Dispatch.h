#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {

class Context;

using DispatchTask = std::function<void()>;

// Every task posted here keeps the app it was posted for: the poster's current context (Context.h) is
// the current context of the thread that runs the task, for as long as it runs, and is kept alive that
// long. A task posted with no current context runs with none; one whose app has ended before the task
// could start is dropped, never run.

// The main queue: tasks run on the current context's main run loop. May be called from any thread;
// with no current context the task is dropped (the app is going away).
namespace MainQueue {
void async(DispatchTask task);
// Runs `task` on the main queue `delay` seconds from now on the context's clock.
void after(double delay, DispatchTask task);

// The main queue of one app, taken where that app is current and usable from any thread afterwards: what
// an object keeps when it may be reached from threads that work for no app (a notification posted from
// a helper thread). Tasks for an app that has gone are dropped.
class Handle {
public:
    Handle() = default; // no app: every task is dropped
    // The calling thread's current app.
    static Handle current();

    void async(DispatchTask task) const;
    // True on the app's main thread.
    bool isMainThread() const;
    // Runs the task at once on the app's main thread, else posts it there.
    void runOrPost(DispatchTask task) const;

private:
    explicit Handle(std::weak_ptr<Context> context) : context_(std::move(context)) {}
    std::weak_ptr<Context> context_;
};
} // namespace MainQueue

// Global concurrent queues: a process-wide pool of worker threads, grown on demand up to
// 4 + the number of cores. At process exit the pool drops what has not started and joins its threads.
namespace GlobalQueue {
void async(DispatchTask task);
} // namespace GlobalQueue

// A serial queue: its tasks run one after another, in order, never two at once.
// Thread rules: async() and sync() may be called from any thread. A sync() on an idle queue (nothing
// running or queued) runs the task at once on the calling thread, as the platform's serial queues do;
// otherwise it waits behind what is queued. The queue's worker thread starts with the first async(), so
// a queue only ever used with sync() costs no thread. A sync() from a thread already running one of the
// queue's tasks runs inline instead of dead-locking, and an exception thrown by a sync() task reaches the
// caller. The queue may be destroyed from one of its own tasks (its owner's last reference going
// there): what is queued still runs, on the detached thread.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue(); // runs what is queued, then joins
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(DispatchTask task);
    void sync(const DispatchTask& task);
    const std::string& label() const { return label_; }

private:
    struct Core; // shared with the thread, which may outlive the queue object (see above)
    static void loop(const std::shared_ptr<Core>& core);
    static void runExclusively(const std::shared_ptr<Core>& core, const DispatchTask& task);
    std::string label_;
    std::shared_ptr<Core> core_;
    std::thread thread_; // started by the first async()
};

// A detached thread, as the platform's "detach new thread". Once-only initialisation is std::call_once.
// `what` names its work for a person while it is on its way (WorkInFlight).
void detachThread(DispatchTask task, std::string what = "a detached thread");

} // namespace platform
