#include "platform/ui/TimerLabel.h"

#include "platform/core/Context.h"
#include "platform/ui/Label.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<TimerLabel> TimerLabel::create(std::shared_ptr<Label> label, Kind kind) {
    auto timer = std::make_shared<TimerLabel>(std::move(label), kind);
    timer->show();
    return timer;
}

TimerLabel::TimerLabel(std::shared_ptr<Label> label, Kind kind)
    : label_(std::move(label)), kind_(kind), clock_(Context::current().clockPtr()) {}

TimerLabel::~TimerLabel() {
    ticker_.cancel();
}

void TimerLabel::setCountDownTime(double seconds) {
    countDown_ = std::max(0.0, seconds);
    show();
}

void TimerLabel::start() {
    if (counting_)
        return;
    if (kind_ == Kind::CountDown && counted_ >= countDown_)
        return; // nothing left to count down
    counting_ = true;
    startedAt_ = clock_->now();
    ticker_ = Context::current().runLoop().scheduleRepeating(kTickSeconds, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->tick();
    });
    show();
}

void TimerLabel::pause() {
    if (!counting_)
        return;
    counted_ = elapsed();
    counting_ = false;
    ticker_.cancel();
    show();
}

void TimerLabel::reset() {
    counted_ = 0;
    startedAt_ = clock_->now();
    show();
}

double TimerLabel::elapsed() const {
    double seconds = counted_ + (counting_ ? clock_->now() - startedAt_ : 0.0);
    if (kind_ == Kind::CountDown)
        seconds = std::min(seconds, countDown_);
    return seconds;
}

std::string TimerLabel::format(double seconds) {
    const auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds) + 1e-9));
    return fmt::format("{:02}:{:02}:{:02}", whole / 3600, (whole / 60) % 60, whole % 60);
}

std::string TimerLabel::text() const {
    if (kind_ == Kind::Stopwatch)
        return format(elapsed());
    // What is left, in whole seconds (cut, as the platform's label shows it).
    return format(countDown_ - elapsed());
}

void TimerLabel::tick() {
    if (kind_ == Kind::CountDown && counting_ && elapsed() >= countDown_) {
        counted_ = countDown_;
        counting_ = false;
        ticker_.cancel();
    }
    show();
}

void TimerLabel::show() {
    if (auto label = label_.lock())
        label->setText(text());
}

} // namespace platform
