#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Context;
class FormRequest;
class RunLoop;
class CurlTransfer;
class WorkInFlight;

// The HTTP worker of one context: a thread driving every asynchronous FormRequest of that context on
// one libcurl multi handle (so connections are reused between requests), reporting each outcome on the
// context's main run loop. It holds each request until its outcome has been delivered. Destroying it
// (with its context) stops the thread; requests still running then report nothing.
// Thread rules: start() and cancel() may be called from any thread.
class HttpWorker {
public:
    // `work` (when given) counts each request until its outcome has been delivered.
    explicit HttpWorker(RunLoop& mainLoop, std::shared_ptr<WorkInFlight> work = nullptr);
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // The worker of the context, made on first use.
    static std::shared_ptr<HttpWorker> of(Context& context);

    RunLoop& mainLoop() const { return mainLoop_; }
    void start(std::shared_ptr<FormRequest> request, std::unique_ptr<CurlTransfer> transfer);
    // Stops the running request with that id (FormRequest::id()); nothing when none is running.
    void cancel(std::uint64_t requestId);
    // Requests started and not yet answered or let go of on the main thread (a screen driver waits for
    // them before it shows the screen).
    int pendingCount() const { return pending_->load(); }

private:
    friend class HttpWorkerTestApi;
    struct State;
    void run();
    // For HttpWorkerTestApi: see every request as it starts; hold back new starts and cancels.
    void watchStarts(std::function<void(const FormRequest&)> watch);
    void hold(bool held);
    RunLoop& mainLoop_;
    std::shared_ptr<WorkInFlight> work_;
    std::unique_ptr<State> state_;
    // Shared with the posted outcomes, which may outlive the worker.
    std::shared_ptr<std::atomic<int>> pending_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace platform
