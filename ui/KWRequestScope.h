#pragma once

#include "platform/http/FormRequest.h"

#include <cstddef>
#include <memory>
#include <vector>

// The requests a screen has started and not yet heard back from. Every screen holds one (the screen base,
// UIViewControllerExtend, owns it); when the screen goes the scope goes with it and cancels what is still
// running, so no reply reaches a screen that no longer exists, whatever its handlers captured. A request
// that has reported is let go at the next start.
// Thread rules: main thread only, like the screen that owns it.
class KWRequestScope {
public:
    KWRequestScope() = default;
    ~KWRequestScope();
    KWRequestScope(const KWRequestScope&) = delete;
    KWRequestScope& operator=(const KWRequestScope&) = delete;

    // Holds the request and starts it asynchronously.
    void start(const std::shared_ptr<platform::FormRequest>& request);
    // Holds a request already started (the JSON wrapper starts its own).
    void hold(std::shared_ptr<platform::FormRequest> request);
    // Cancels every request still running and lets them all go: none of them reports.
    void cancelAll();
    // How many requests are still on their way.
    std::size_t running() const;

private:
    // Lets go of the requests that have reported or were cancelled.
    void prune();

    std::vector<std::shared_ptr<platform::FormRequest>> requests_;
};
