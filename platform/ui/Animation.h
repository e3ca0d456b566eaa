#pragma once

#include "platform/core/RunLoop.h"

#include <functional>

namespace platform {

// View animations, headless: the changes (the end state) apply at once, and the completion runs after
// the animation's delay and duration on the running app's clock (on the next run-loop pass for zero),
// so a test sees the end state at once and the completion when it advances the clock.
// Thread rules: main thread only.
class Animation {
public:
    using Completion = std::function<void(bool finished)>;

    // The platform's standard duration for a view transition (push, keyboard, HUD fade).
    static constexpr double standardDuration = 0.3;

    static void animate(double duration, const std::function<void()>& changes, Completion completion = {});
    static void animate(double duration, double delay, const std::function<void()>& changes,
                        Completion completion = {});
    // Runs `task` on the main run loop `seconds` from now (next pass for 0); without a running app, at
    // once. The handle cancels it.
    static TimerHandle after(double seconds, std::function<void()> task);
};

} // namespace platform
