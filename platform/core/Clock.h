#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {

class RunLoop;

// Seconds since 1970-01-01 UTC, with sub-second precision. Every timer, delayed call, date and
// formatter of the app reads the time from the running app's clock, so tests can replace it.
using TimePoint = double;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

// The wall clock.
class SystemClock final : public Clock {
public:
    TimePoint now() const override;
};

// A clock that moves only when a test says so. advance() fires every timer and delayed call of the
// attached run loop that falls due, in order of due time, with now() reading each one's due time while
// it runs, and runs the tasks they post; a call due exactly at the new time fires. set() only moves the
// time and runs nothing. The time is kept in whole nanoseconds, so many small steps add up exactly
// (ten advance(0.1) make one second).
// Thread rules: now() may be read from any thread; set() and advance() belong to the main thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start = 1'765'000'000.0);
    TimePoint now() const override;
    void set(TimePoint t);
    void advance(double seconds);

    // Called by RunLoop when it is built over this clock, and when it goes (detach only forgets the
    // loop if it is still the attached one).
    void attach(RunLoop* loop);
    void detach(RunLoop* loop);

private:
    static std::int64_t toNanos(TimePoint t);
    static TimePoint toSeconds(std::int64_t nanos);

    mutable std::mutex mutex_;
    std::int64_t nanos_; // since 1970-01-01 UTC
    RunLoop* loop_ = nullptr;
};

} // namespace platform
