#include "platform/http/HttpWorker.h"

#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkInFlight.h"
#include "platform/http/CurlMulti.h"
#include "platform/http/CurlTransfer.h"
#include "platform/http/FormRequest.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace platform {

namespace {

struct Running {
    std::shared_ptr<FormRequest> request;
    std::unique_ptr<CurlTransfer> transfer;
    std::shared_ptr<WorkInFlight::Token> busy; // the app's account, until the outcome has been delivered
};

} // namespace

struct HttpWorker::State {
    CurlMulti multi;
    std::mutex mutex;
    std::vector<Running> incoming;                   // guarded by mutex
    std::vector<std::uint64_t> cancels;              // request ids, guarded by mutex
    bool stopping = false;                           // guarded by mutex
    bool held = false;                               // guarded by mutex: new work waits (tests only)
    std::function<void(const FormRequest&)> started; // guarded by mutex: sees each start (tests only)
    std::vector<Running> running;                    // worker thread only
    std::thread thread;
};

HttpWorker::HttpWorker(RunLoop& mainLoop, std::shared_ptr<WorkInFlight> work)
    : mainLoop_(mainLoop), work_(std::move(work)), state_(std::make_unique<State>()) {
    state_->thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "hq-http");
        run();
    });
}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->multi.wakeup();
    state_->thread.join();
    // The multi handle lets go of the transfers before they are cleaned up.
    for (auto& r : state_->running)
        state_->multi.remove(r.transfer.get());
}

std::shared_ptr<HttpWorker> HttpWorker::of(Context& context) {
    return context.shared<HttpWorker>(
        [&context] { return std::make_shared<HttpWorker>(context.runLoop(), WorkInFlight::of(context)); });
}

void HttpWorker::start(std::shared_ptr<FormRequest> request, std::unique_ptr<CurlTransfer> transfer) {
    std::function<void(const FormRequest&)> started;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping)
            return;
        started = state_->started;
        state_->incoming.push_back(
            {request, std::move(transfer),
             std::make_shared<WorkInFlight::Token>(work_ ? work_->begin(request->url()) : WorkInFlight::Token())});
        ++*pending_;
    }
    if (started)
        started(*request);
    state_->multi.wakeup();
}

void HttpWorker::cancel(std::uint64_t requestId) {
    {
        std::lock_guard lock(state_->mutex);
        state_->cancels.push_back(requestId);
    }
    state_->multi.wakeup();
}

void HttpWorker::watchStarts(std::function<void(const FormRequest&)> watch) {
    std::lock_guard lock(state_->mutex);
    state_->started = std::move(watch);
}

void HttpWorker::hold(bool held) {
    {
        std::lock_guard lock(state_->mutex);
        state_->held = held;
    }
    state_->multi.wakeup();
}

void HttpWorker::run() {
    State& s = *state_;
    for (;;) {
        std::vector<Running> incoming;
        std::vector<std::uint64_t> cancels;
        {
            std::lock_guard lock(s.mutex);
            if (s.stopping)
                return;
            if (!s.held) {
                incoming.swap(s.incoming);
                cancels.swap(s.cancels);
            }
        }
        for (auto& r : incoming) {
            s.multi.add(r.transfer.get());
            s.running.push_back(std::move(r));
        }
        for (const std::uint64_t id : cancels) {
            const auto it = std::find_if(s.running.begin(), s.running.end(),
                                         [&](const Running& r) { return r.request->id() == id; });
            if (it == s.running.end())
                continue;
            s.multi.remove(it->transfer.get());
            // Let go of the request on the main thread, where its handlers belong.
            mainLoop_.post([pending = pending_, request = std::move(it->request), busy = std::move(it->busy)] {
                --*pending;
                busy->release();
            });
            s.running.erase(it);
        }

        for (const CurlMulti::Done& done : s.multi.perform()) {
            const auto it = std::find_if(s.running.begin(), s.running.end(),
                                         [&](const Running& r) { return r.transfer.get() == done.transfer; });
            if (it == s.running.end())
                continue;
            auto result = std::make_shared<FormRequest::Result>(it->transfer->finish(done.code, done.idleTimedOut));
            // The posted task holds the request until its handlers have run. The easy handle is cleaned up
            // after the post, off the reply's path.
            mainLoop_.post([pending = pending_, request = std::move(it->request), result, busy = std::move(it->busy)] {
                --*pending;
                request->deliver(std::move(*result));
                busy->release();
            });
            s.running.erase(it);
        }
        // Sleeps in libcurl's poll until the network, a transfer's time-out or wakeup() (new work, a cancel,
        // stopping); nothing else needs the worker, so the minute is only a backstop.
        s.multi.wait(60'000);
    }
}

} // namespace platform
