#include "homework/KWAutoTimeLabel.h"

#include "platform/core/Context.h"

#include <fmt/format.h>

using namespace platform;

KWAutoTimeLabel::KWAutoTimeLabel(const Rect& frame) : Label(frame) {}

std::string KWAutoTimeLabel::format(int elapsed, int total) {
    return fmt::format("{:02d}:{:02d}/{:02d}:{:02d}", elapsed / 60, elapsed % 60, total / 60, total % 60);
}

void KWAutoTimeLabel::setTime(int seconds) {
    time_ = seconds < 0 ? 0 : seconds;
    start();
}

void KWAutoTimeLabel::start() {
    show();
    auto& loop = Context::current().runLoop();
    auto weak = std::weak_ptr<View>(weak_from_this());
    timer_ = ScopedTimer(loop.postDelayed(kTickSeconds, [weak, &loop] {
        auto self = std::static_pointer_cast<KWAutoTimeLabel>(weak.lock());
        if (!self)
            return;
        self->timer_ = ScopedTimer(loop.scheduleRepeating(kTickSeconds, [weak] {
            if (auto label = std::static_pointer_cast<KWAutoTimeLabel>(weak.lock()))
                label->tick();
        }));
        self->tick();
    }));
}

void KWAutoTimeLabel::pause() {
    timer_.cancel();
}

void KWAutoTimeLabel::stop() {
    index_ = 0;
    setText("");
    timer_.cancel();
}

void KWAutoTimeLabel::tick() {
    if (index_ == time_) {
        stop();
        return;
    }
    ++index_;
    show();
}

void KWAutoTimeLabel::show() {
    setText(format(index_, time_));
}
