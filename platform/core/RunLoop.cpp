#include "platform/core/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

struct TimerHandle::State {
    std::mutex mutex;
    RunLoop::Task task; // empty once cancelled or, for a one-shot, once taken to run
    bool cancelled = false;
    bool finished = false;
    bool repeating = false;
    // A repeating timer's pending due time is base + dueIndex * interval, computed afresh each time so
    // that rounding does not pile up over many intervals.
    TimePoint base = 0;
    double interval = 0;
    std::uint64_t dueIndex = 1;
};

void TimerHandle::cancel() {
    if (!state_)
        return;
    RunLoop::Task released;
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
        released = std::move(state_->task);
    }
    // `released` goes here, outside the lock: what it captured may cancel this very handle.
}

bool TimerHandle::isValid() const {
    if (!state_)
        return false;
    std::lock_guard lock(state_->mutex);
    return !state_->cancelled && !state_->finished;
}

ScopedTimer& ScopedTimer::operator=(ScopedTimer&& other) noexcept {
    if (this != &other) {
        handle_.cancel();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()), mainThread_(std::this_thread::get_id()) {
    if (auto* manual = dynamic_cast<ManualClock*>(clock_.get())) {
        manualClock_ = true;
        manual->attach(this);
    }
}

RunLoop::~RunLoop() {
    if (auto* manual = dynamic_cast<ManualClock*>(clock_.get()))
        manual->detach(this);
    std::deque<Task> tasks;
    decltype(timers_) timers;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
        timers.swap(timers_);
    }
    // Handles may outlive the loop: they must read as no longer valid, and let go of their tasks.
    for (auto& [key, state] : timers)
        TimerHandle(state).cancel();
}

void RunLoop::post(Task task) {
    if (!task)
        return;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++generation_;
    }
    wake_.notify_all();
}

TimerHandle RunLoop::postDelayed(double delay, Task task) {
    return schedule(delay, 0, std::move(task));
}

TimerHandle RunLoop::scheduleRepeating(double interval, Task task) {
    interval = std::max(interval, kMinimumInterval);
    return schedule(interval, interval, std::move(task));
}

TimerHandle RunLoop::schedule(double delay, double interval, Task task) {
    auto state = std::make_shared<TimerHandle::State>();
    if (!task) {
        state->finished = true;
        return TimerHandle(state);
    }
    if (!std::isfinite(delay) || delay < 0)
        delay = 0;
    const TimePoint now = clock_->now();
    state->task = std::move(task);
    state->repeating = interval > 0;
    state->base = now;
    state->interval = interval;
    {
        std::lock_guard lock(mutex_);
        timers_.emplace(TimerKey{now + delay, sequence_++}, state);
        ++generation_;
    }
    wake_.notify_all();
    return TimerHandle(state);
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        ++generation_;
    }
    wake_.notify_all();
}

std::optional<TimePoint> RunLoop::nextDueTimeLocked() const {
    // Cancelled timers are dropped here rather than on cancel(), which does not know the loop.
    while (!timers_.empty()) {
        auto it = timers_.begin();
        bool cancelled = false;
        {
            std::lock_guard stateLock(it->second->mutex);
            cancelled = it->second->cancelled;
        }
        if (!cancelled)
            return it->first.first;
        timers_.erase(it);
    }
    return std::nullopt;
}

std::optional<TimePoint> RunLoop::nextDueTime() const {
    std::lock_guard lock(mutex_);
    return nextDueTimeLocked();
}

bool RunLoop::runNextDueTimer() {
    std::shared_ptr<TimerHandle::State> state;
    TimePoint due = 0;
    {
        std::lock_guard lock(mutex_);
        auto next = nextDueTimeLocked();
        if (!next || *next > clock_->now() + kDueTolerance)
            return false;
        auto it = timers_.begin();
        due = it->first.first;
        state = std::move(it->second);
        timers_.erase(it);
    }
    Task task;
    {
        std::lock_guard stateLock(state->mutex);
        if (state->cancelled)
            return true;
        task = std::move(state->task);
        if (!state->repeating)
            state->finished = true;
    }
    task();
    if (!state->repeating)
        return true;

    std::unique_lock stateLock(state->mutex);
    if (state->cancelled) {
        stateLock.unlock();
        return true; // `task` goes here, outside every lock
    }
    state->task = std::move(task);
    // Next due time after both this one and now: a timer that fell behind fires once, then keeps to
    // its schedule.
    const TimePoint now = std::max(clock_->now(), due);
    std::uint64_t n = state->dueIndex + 1;
    const auto behind = static_cast<std::uint64_t>(std::floor((now - state->base) / state->interval)) + 1;
    n = std::max(n, behind);
    while (state->base + static_cast<double>(n) * state->interval <= now + kDueTolerance)
        ++n;
    state->dueIndex = n;
    const TimePoint nextDue = state->base + static_cast<double>(n) * state->interval;
    stateLock.unlock();
    {
        std::lock_guard lock(mutex_);
        timers_.emplace(TimerKey{nextDue, sequence_++}, std::move(state));
        ++generation_;
    }
    return true;
}

bool RunLoop::runOnePass(bool honourStop) {
    bool ran = false;
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    while (!batch.empty()) {
        if (honourStop && stopped_) {
            // Keep what was not reached, ahead of anything posted since.
            std::lock_guard lock(mutex_);
            tasks_.insert(tasks_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
            return true;
        }
        Task task = std::move(batch.front());
        batch.pop_front();
        task();
        ran = true;
    }
    while (!(honourStop && stopped_) && runNextDueTimer())
        ran = true;
    return ran;
}

void RunLoop::runUntilIdle() {
    while (runOnePass(false)) {
    }
}

void RunLoop::runDue() {
    runUntilIdle();
}

void RunLoop::waitForWork(std::unique_lock<std::mutex>& lock,
                          std::optional<std::chrono::steady_clock::time_point> deadline) {
    using namespace std::chrono;
    const std::uint64_t seen = generation_;
    auto woken = [&] { return generation_ != seen || !tasks_.empty(); };
    if (woken())
        return;
    auto until = deadline;
    if (!manualClock_) {
        if (auto due = nextDueTimeLocked()) {
            // Wake at most a minute ahead, so a change of the wall clock is noticed in time.
            const double seconds = std::clamp(*due - clock_->now(), 0.0, 60.0);
            const auto at = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(seconds));
            if (!until || at < *until)
                until = at;
        }
    }
    if (until)
        wake_.wait_until(lock, *until, woken);
    else
        wake_.wait(lock, woken);
}

void RunLoop::run() {
    while (true) {
        while (!stopped_ && runOnePass(true)) {
        }
        std::unique_lock lock(mutex_);
        if (stopped_) {
            stopped_ = false;
            return;
        }
        waitForWork(lock, std::nullopt);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        runUntilIdle();
        if (predicate())
            return true;
        std::unique_lock lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            lock.unlock();
            return predicate();
        }
        // The predicate may watch a worker (a server's request count) that posts nothing: look again
        // every few milliseconds as well.
        waitForWork(lock, std::min(deadline, now + std::chrono::milliseconds(5)));
    }
}

} // namespace platform
