#pragma once

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <memory>
#include <string>

namespace platform {

class Label;

// The platform's timer label: drives a plain label with a running time in "HH:mm:ss", either a stopwatch
// counting up from zero or a count-down from a set time. Time is the Context's clock, so a test that
// advances a manual clock sees the label move. A count-down that reaches zero stops counting and shows
// "00:00:00". The label is held weakly: the label's view tree owns it.
//
// Thread rules: made and used on the main thread; the display timer runs on the main run loop and is
// cancelled when counting pauses or the timer label goes.
class TimerLabel : public std::enable_shared_from_this<TimerLabel> {
public:
    enum class Kind { Stopwatch, CountDown };
    static constexpr double kTickSeconds = 0.1;

    static std::shared_ptr<TimerLabel> create(std::shared_ptr<Label> label, Kind kind);
    TimerLabel(std::shared_ptr<Label> label, Kind kind);
    ~TimerLabel();
    TimerLabel(const TimerLabel&) = delete;
    TimerLabel& operator=(const TimerLabel&) = delete;

    Kind kind() const { return kind_; }
    // The count-down's starting time; shown at once when not counting.
    void setCountDownTime(double seconds);
    double countDownTime() const { return countDown_; }

    void start();
    void pause();
    // Back to zero (stopwatch) or the full count-down time; keeps counting when it was.
    void reset();
    bool counting() const { return counting_; }

    // Seconds counted since the last reset.
    double elapsed() const;
    // What the label shows now.
    std::string text() const;
    static std::string format(double seconds);

private:
    void tick();
    void show();

    std::weak_ptr<Label> label_;
    Kind kind_;
    std::shared_ptr<Clock> clock_;
    double countDown_ = 0;
    double counted_ = 0; // up to startedAt_ (or all of it when paused)
    TimePoint startedAt_ = 0;
    bool counting_ = false;
    TimerHandle ticker_;
};

} // namespace platform
