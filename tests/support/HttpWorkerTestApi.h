#pragma once

#include "platform/http/FormRequest.h"
#include "platform/http/HttpWorker.h"

#include <functional>
#include <utility>

namespace platform {

// What tests may do to a context's HTTP worker beyond starting and cancelling requests:
// - watch each request as it is started (its tag, time-out and connection flag are not on the wire);
// - hold the worker, so that starts and cancels queue up and are taken in one batch on release().
class HttpWorkerTestApi {
public:
    explicit HttpWorkerTestApi(HttpWorker& worker) : worker_(worker) {}

    // Called on the starting thread for every request started from now on.
    void onStart(std::function<void(const FormRequest&)> watch) { worker_.watchStarts(std::move(watch)); }
    void hold() { worker_.hold(true); }
    void release() { worker_.hold(false); }

private:
    HttpWorker& worker_;
};

} // namespace platform
