#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Context;

// How an app ends when the person quits it: nothing it set off is cut short unseen, and nothing is left
// half made.
//
// 1. The main run loop is served until the work the app set off has come back (WorkInFlight: a request's
//    outcome delivered, a recording's conversion ended and its row entered), for at most `work`.
// 2. Past that, what is still on its way is named and asked to stop (Context::requestStop: a conversion
//    then removes its part-made MP3 and the recording stays in the recorder's file, as after a failed
//    conversion); the loop is served for at most `stopping` more, so that what stopped is told on the
//    main thread.
// 3. The settings are saved, the shared instances go and the context is let go of; its tear-down (which a
//    task still running holds) is waited for, for at most `tearDown`.
// Each wait is in real time, for other threads; the clock (a manual one too) is left as it is.
//
// Thread rules: main thread, with `context` current; the caller keeps no other reference to it.
class AppQuit {
public:
    struct Limits {
        std::chrono::milliseconds work{std::chrono::minutes(5)};
        std::chrono::milliseconds stopping{std::chrono::seconds(10)};
        std::chrono::milliseconds tearDown{std::chrono::seconds(10)};
    };
    // A line for the person: what the quit waits for, and what it gave up.
    using Say = std::function<void(const std::string&)>;

    // True when everything the app set off ended on its own and the tear-down ended.
    static bool quit(std::shared_ptr<Context> context, const Say& say, const Limits& limits);
    static bool quit(std::shared_ptr<Context> context, const Say& say) { return quit(std::move(context), say, {}); }
};

} // namespace platform
