#pragma once

#include "platform/core/Dispatch.h"

#include <functional>
#include <memory>
#include <utility>

// Picture work a screen must not do on the main thread: reading, scaling and writing album photos, each of
// which holds its thread for seconds on a large one (a 200-megapixel PNG takes about four). The work runs on
// a detached thread and hands its results back one at a time; each reaches the screen on the main queue, in
// the order handed back, and none does once the screen has gone. Until the main queue has run them they count
// as the app's work in flight, so the driver and the tests wait for them.
// Thread rules: start() on the main thread; the work runs on its own thread and must not touch the screen
// (it gets what it needs by value).
class KWPictureWork {
public:
    template <class Result> using HandBack = std::function<void(Result)>;

    template <class Screen, class Result>
    static void start(std::weak_ptr<Screen> screen, std::function<void(const HandBack<Result>&)> work,
                      std::function<void(Screen&, Result)> arrived) {
        platform::detachThread(
            [screen = std::move(screen), work = std::move(work),
             arrived = std::make_shared<const std::function<void(Screen&, Result)>>(std::move(arrived))] {
                entered();
                work([&](Result result) {
                    platform::MainQueue::async([screen, arrived, result = std::move(result)]() mutable {
                        if (auto self = screen.lock())
                            (*arrived)(*self, std::move(result));
                    });
                });
            });
    }

private:
    friend class KWPictureWorkTestApi;
    // On the work's thread before the work: tests hold the work back here.
    static void entered();
    static void setEntered(std::function<void()> hook);
};
