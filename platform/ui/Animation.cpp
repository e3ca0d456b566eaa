#include "platform/ui/Animation.h"

#include "platform/core/Context.h"
#include "platform/ui/AnimationRecorder.h"

namespace platform {

void Animation::animate(double duration, const std::function<void()>& changes, Completion completion) {
    animate(duration, 0, changes, std::move(completion));
}

void Animation::animate(double duration, double delay, const std::function<void()>& changes, Completion completion) {
    AnimationRecorder::note(duration, delay);
    if (changes)
        changes();
    if (completion)
        after(std::max(0.0, duration) + std::max(0.0, delay), [c = std::move(completion)] { c(true); });
}

TimerHandle Animation::after(double seconds, std::function<void()> task) {
    if (!task)
        return {};
    if (!Context::hasCurrent()) {
        task();
        return {};
    }
    auto& loop = Context::current().runLoop();
    if (seconds <= 0) {
        loop.post(std::move(task));
        return {};
    }
    return loop.postDelayed(seconds, std::move(task));
}

} // namespace platform
