#include "platform/core/Clock.h"

#include "platform/core/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

namespace {
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
}

TimePoint SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t ManualClock::toNanos(TimePoint t) {
    if (!std::isfinite(t))
        return 0;
    // Whole seconds and the fraction apart: a double cannot hold today's time in nanoseconds exactly.
    const double whole = std::floor(t);
    return static_cast<std::int64_t>(whole) * kNanosPerSecond + std::llround((t - whole) * 1e9);
}

TimePoint ManualClock::toSeconds(std::int64_t nanos) {
    const auto whole = nanos / kNanosPerSecond;
    const auto rest = nanos % kNanosPerSecond;
    return static_cast<double>(whole) + static_cast<double>(rest) * 1e-9;
}

ManualClock::ManualClock(TimePoint start) : nanos_(toNanos(start)) {}

TimePoint ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return toSeconds(nanos_);
}

void ManualClock::set(TimePoint t) {
    std::lock_guard lock(mutex_);
    nanos_ = toNanos(t);
}

void ManualClock::attach(RunLoop* loop) {
    std::lock_guard lock(mutex_);
    loop_ = loop;
}

void ManualClock::detach(RunLoop* loop) {
    std::lock_guard lock(mutex_);
    if (loop_ == loop)
        loop_ = nullptr;
}

void ManualClock::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    RunLoop* loop = nullptr;
    std::int64_t target = 0;
    {
        std::lock_guard lock(mutex_);
        loop = loop_;
        target = nanos_ + std::llround(seconds * 1e9);
    }
    const TimePoint targetSeconds = toSeconds(target);
    if (loop) {
        // Whatever is already due runs first, at the current time.
        loop->runDue();
        // Step to each due time in turn, so a timer that fires sees its own time and anything it
        // schedules within the window fires too. The lock is never held while tasks run: they read now().
        while (auto due = loop->nextDueTime()) {
            if (*due > targetSeconds + RunLoop::kDueTolerance)
                break;
            {
                std::lock_guard lock(mutex_);
                nanos_ = std::max(nanos_, std::min(toNanos(*due), target));
            }
            loop->runDue();
        }
    }
    {
        std::lock_guard lock(mutex_);
        nanos_ = std::max(nanos_, target);
    }
    if (loop)
        loop->runDue();
}

} // namespace platform
