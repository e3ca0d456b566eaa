#pragma once

#include "platform/core/Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

// A scheduled timer or delayed call. Dropping the handle does not cancel it; cancel() does, and so
// does the owning object's going away when the task captured a weak_ptr and checks it. Cancelling
// releases the task (and what it captured) at once, and may be done from any thread, also from
// within the task itself.
class TimerHandle {
public:
    TimerHandle() = default;
    void cancel();
    // True while the call is still to come: not cancelled, and for a one-shot, not yet run.
    bool isValid() const;

private:
    friend class RunLoop;
    struct State;
    explicit TimerHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

// A timer or delayed call that belongs to its owner: holding it as a member cancels the call when the
// owner goes, so its task never runs after that, whatever it captured. Move-only; assigning a new one
// cancels the one held before.
class ScopedTimer {
public:
    ScopedTimer() = default;
    explicit ScopedTimer(TimerHandle handle) : handle_(std::move(handle)) {}
    ~ScopedTimer() { handle_.cancel(); }
    ScopedTimer(ScopedTimer&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    ScopedTimer& operator=(ScopedTimer&& other) noexcept;
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

    void cancel() { handle_.cancel(); }
    bool isValid() const { return handle_.isValid(); }

private:
    TimerHandle handle_;
};

// The main run loop: tasks posted from any thread, delayed calls and timers (one-shot and repeating),
// all run on the thread that runs the loop, in order. Posted tasks run in the order posted; delayed
// calls in order of due time, those due at the same time in the order scheduled. Time comes from the
// clock given at construction. A repeating timer that falls behind fires once and then keeps to its
// schedule, as the platform's timers do.
// Thread rules: post(), postDelayed(), scheduleRepeating() and stop() may be called from any thread;
// everything else belongs to the main thread (the one that built the loop). No lock is held while a
// task runs, so tasks may post, schedule, cancel and advance the manual clock freely.
class RunLoop {
public:
    using Task = std::function<void()>;

    // A call is due when its time is no later than now plus this: sums of fractional seconds on the
    // clock must not make a call due "exactly now" miss by a rounding error.
    static constexpr double kDueTolerance = 1e-5;
    // Repeating timers fire at most this often, so a zero interval cannot spin the loop.
    static constexpr double kMinimumInterval = 1e-3;

    explicit RunLoop(std::shared_ptr<Clock> clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() const { return *clock_; }
    std::shared_ptr<Clock> clockPtr() const { return clock_; }

    void post(Task task);
    // Runs the task once, `delay` seconds from now on the clock.
    TimerHandle postDelayed(double delay, Task task);
    // Runs the task every `interval` seconds until the handle is cancelled.
    TimerHandle scheduleRepeating(double interval, Task task);

    // Serves the loop until stop(). With the system clock it sleeps until the next task or due timer;
    // with a manual clock it waits for posted tasks only. stop() ends it after the task under way; what
    // else is queued stays queued. A stop() that came before run() makes run() return at once.
    void run();
    void stop();
    // Runs posted tasks and due timers until none is left to run now.
    void runUntilIdle();
    // Serves the loop until the predicate holds or the real-time limit passes; returns the predicate.
    // Waiting here is on posted tasks (from worker threads), never on a manual clock; the predicate is
    // also checked every few milliseconds, for one that watches a worker that posts nothing.
    bool runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit = std::chrono::seconds(10));

    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // For ManualClock::advance: the earliest due time of a pending timer, and running what is due.
    std::optional<TimePoint> nextDueTime() const;
    void runDue();

private:
    using TimerKey = std::pair<TimePoint, std::uint64_t>; // due time, then order of scheduling
    TimerHandle schedule(double delay, double interval, Task task);
    // Runs what was posted, then every due timer; false when nothing ran. With `honourStop`, a stop()
    // leaves the rest of the posted tasks queued.
    bool runOnePass(bool honourStop);
    bool runNextDueTimer();
    // Waits (with `lock` held on mutex_) until a post, a new timer, stop(), `deadline`, or, on a
    // real-time clock, the next due time.
    void waitForWork(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::steady_clock::time_point> deadline);
    std::optional<TimePoint> nextDueTimeLocked() const;

    std::shared_ptr<Clock> clock_;
    bool manualClock_ = false;
    std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    mutable std::map<TimerKey, std::shared_ptr<TimerHandle::State>> timers_;
    std::uint64_t sequence_ = 0;
    // Bumped (under mutex_) by every post, schedule and stop, to end a wait.
    std::uint64_t generation_ = 0;
    std::atomic<bool> stopped_ = false;
};

} // namespace platform
