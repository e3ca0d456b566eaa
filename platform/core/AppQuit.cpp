#include "platform/core/AppQuit.h"

#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/WorkInFlight.h"

#include <fmt/format.h>

#include <future>

namespace platform {

namespace {

std::string seconds(std::chrono::milliseconds limit) {
    return fmt::format("{:g} s", std::chrono::duration<double>(limit).count());
}

std::string namesOf(const WorkInFlight& work) {
    std::string names;
    for (const auto& what : work.pending())
        names += (names.empty() ? "" : ", ") + what;
    return names;
}

} // namespace

bool AppQuit::quit(std::shared_ptr<Context> context, const Say& say, const Limits& limits) {
    auto& loop = context->runLoop();
    const auto work = WorkInFlight::of(*context);
    const auto served = [&](std::chrono::milliseconds limit) {
        loop.runUntil([&] { return work->count() == 0; }, limit);
        return work->count() == 0;
    };
    bool whole = true;
    if (!served(std::chrono::milliseconds(0))) {
        say(fmt::format("quitting once this work has ended (at most {}): {}", seconds(limits.work), namesOf(*work)));
        if (!served(limits.work)) {
            whole = false;
            say(fmt::format("gave up waiting after {}; stopped: {}", seconds(limits.work), namesOf(*work)));
            context->requestStop();
            if (!served(limits.stopping))
                say(fmt::format("still on its way {} after it was stopped: {}", seconds(limits.stopping),
                                namesOf(*work)));
        }
    }
    // Saved here too: a thread that still holds the context would otherwise take the last save with it.
    context->settings().synchronize();
    context->clearShared();
    context->resignCurrent();
    const auto tornDown = context->tornDown();
    context.reset();
    if (tornDown.wait_for(limits.tearDown) != std::future_status::ready) {
        say(fmt::format("gave up waiting after {} for the app to be taken down; its settings are saved",
                        seconds(limits.tearDown)));
        whole = false;
    }
    return whole;
}

} // namespace platform
