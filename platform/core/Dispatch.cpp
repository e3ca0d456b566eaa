#include "platform/core/Dispatch.h"

#include "platform/core/Context.h"
#include "platform/core/MainThread.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkInFlight.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// The task with the poster's app around it: current on the running thread while it runs and while what it
// captured goes. It counts as the app's work in flight until the main queue has run what it posted there
// (a task that never runs stops counting when it is dropped). `where` names it for a person ("a task on
// the global queue").
// A task whose app has ended before the task could start is dropped, as the app's process would have
// taken it along: once the app's tear-down is over, nothing starts to work for it (in its home) any more.
DispatchTask forCurrentApp(DispatchTask task, std::string where) {
    auto poster = Context::currentPtr();
    auto busy = poster ? WorkInFlight::of(*poster)->begin(std::move(where)) : WorkInFlight::Token();
    return [forApp = poster != nullptr, app = std::weak_ptr<Context>(poster), task = std::move(task),
            busy = std::make_shared<WorkInFlight::Token>(std::move(busy))]() mutable {
        Context::Scope scope(app.lock());
        if (forApp && !Context::hasCurrent())
            return;
        task();
        task = nullptr;
        // Posted after the task's own results, so it ends once they have run.
        if (auto context = app.lock())
            context->runLoop().post([busy = std::move(busy)] { busy->release(); });
    };
}

// The global queues' threads. One per process, made on first use; its destructor runs at exit,
// after main() returns, so the threads are joined and nothing is left for the leak checker.
class WorkerPool {
public:
    static WorkerPool& instance() {
        static WorkerPool pool;
        return pool;
    }

    void async(DispatchTask task) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            tasks_.push_back(std::move(task));
            // A thread more only when the waiting tasks outnumber the idle threads.
            if (tasks_.size() > idle_ && threads_.size() < maxThreads_)
                threads_.emplace_back([this] { work(); });
        }
        wake_.notify_one();
    }

    ~WorkerPool() {
        std::deque<DispatchTask> dropped;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            dropped.swap(tasks_);
        }
        wake_.notify_all();
        dropped.clear();
        for (auto& thread : threads_) {
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach(); // exit() called from a task: a thread cannot join itself
            else if (thread.joinable())
                thread.join();
        }
    }

private:
    WorkerPool() : maxThreads_(4 + std::max(1u, std::thread::hardware_concurrency())) {}

    void work() {
        markWorkerThread();
        std::unique_lock lock(mutex_);
        while (true) {
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            --idle_;
            if (stopping_)
                return;
            DispatchTask task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            task = nullptr; // what it captured goes before the lock is taken again
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<DispatchTask> tasks_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    const std::size_t maxThreads_;
    bool stopping_ = false;
};

} // namespace

namespace MainQueue {

void async(DispatchTask task) {
    if (!task)
        return;
    if (auto context = Context::currentPtr())
        context->runLoop().post(std::move(task));
}

void after(double delay, DispatchTask task) {
    if (!task)
        return;
    if (auto context = Context::currentPtr())
        context->runLoop().postDelayed(delay, std::move(task));
}

Handle Handle::current() {
    return Handle(Context::currentPtr());
}

void Handle::async(DispatchTask task) const {
    if (!task)
        return;
    if (auto context = context_.lock())
        context->runLoop().post(std::move(task));
}

bool Handle::isMainThread() const {
    auto context = context_.lock();
    return context && context->runLoop().isMainThread();
}

void Handle::runOrPost(DispatchTask task) const {
    if (!task)
        return;
    if (isMainThread())
        task();
    else
        async(std::move(task));
}

} // namespace MainQueue

namespace GlobalQueue {

void async(DispatchTask task) {
    if (task)
        WorkerPool::instance().async(forCurrentApp(std::move(task), "a task on the global queue"));
}

} // namespace GlobalQueue

struct SerialQueue::Core {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<DispatchTask> tasks;
    bool running = false; // a task is running, on the worker or inline in a sync() caller
    bool stopping = false;
};

namespace {

// The queues whose task the calling thread is running, innermost first: a sync() to one of them from
// inside its own task runs inline, where waiting would never end.
struct RunningQueue {
    const void* core;
    const RunningQueue* outer;
};
thread_local const RunningQueue* runningQueues = nullptr;

bool runningTaskOf(const void* core) {
    for (auto* q = runningQueues; q; q = q->outer)
        if (q->core == core)
            return true;
    return false;
}

// Marks the calling thread as running a task of `core` for the scope's length.
class RunningScope {
public:
    explicit RunningScope(const void* core) : entry_{core, runningQueues} { runningQueues = &entry_; }
    ~RunningScope() { runningQueues = entry_.outer; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    RunningQueue entry_;
};

} // namespace

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), core_(std::make_shared<Core>()) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
    }
    core_->wake.notify_all();
    if (!thread_.joinable())
        return;
    // A thread cannot join itself, nor wait for a worker that waits for the task it is running: the
    // worker holds the core and drains the queue on its own.
    if (thread_.get_id() == std::this_thread::get_id() || runningTaskOf(core_.get()))
        thread_.detach();
    else
        thread_.join();
}

void SerialQueue::async(DispatchTask task) {
    if (!task)
        return;
    task = forCurrentApp(std::move(task), "a task on the serial queue \"" + label_ + "\"");
    {
        std::lock_guard lock(core_->mutex);
        core_->tasks.push_back(std::move(task));
        if (!thread_.joinable())
            thread_ = std::thread([core = core_] {
                markWorkerThread();
                loop(core);
            });
    }
    core_->wake.notify_one();
}

void SerialQueue::sync(const DispatchTask& task) {
    if (!task)
        return;
    if (runningTaskOf(core_.get())) {
        task(); // waiting for ourselves would never end
        return;
    }
    {
        auto core = core_; // the task may destroy this queue; its core stays until the task has ended
        std::unique_lock lock(core->mutex);
        if (!core->running && core->tasks.empty()) {
            core->running = true;
            lock.unlock();
            runExclusively(core, task);
            return;
        }
    }
    std::promise<void> done;
    auto finished = done.get_future();
    async([&task, &done] {
        try {
            task();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    finished.get();
}

// Runs `task` on the calling thread, the queue marked as running (by the caller) until it ends, however it
// ends; what was queued meanwhile goes to the worker then.
void SerialQueue::runExclusively(const std::shared_ptr<Core>& core, const DispatchTask& task) {
    struct Release {
        const std::shared_ptr<Core>& core;
        ~Release() {
            bool queued;
            {
                std::lock_guard lock(core->mutex);
                core->running = false;
                queued = !core->tasks.empty();
            }
            if (queued)
                core->wake.notify_all();
        }
    } release{core};
    RunningScope scope(core.get());
    task();
}

void SerialQueue::loop(const std::shared_ptr<Core>& core) {
    RunningScope scope(core.get());
    std::unique_lock lock(core->mutex);
    while (true) {
        core->wake.wait(lock, [&] { return (core->stopping || !core->tasks.empty()) && !core->running; });
        if (core->tasks.empty())
            return; // stopping, and everything queued has run
        DispatchTask task = std::move(core->tasks.front());
        core->tasks.pop_front();
        core->running = true;
        lock.unlock();
        task();
        task = nullptr; // what it captured goes before the lock is taken again
        lock.lock();
        core->running = false;
    }
}

void detachThread(DispatchTask task, std::string what) {
    if (task)
        std::thread([task = forCurrentApp(std::move(task), std::move(what))]() mutable {
            markWorkerThread();
            task();
        }).detach();
}

} // namespace platform
