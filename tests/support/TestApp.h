#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "tests/support/HangLimit.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

// A fresh app for one test: a new sandbox under the temporary folder, a manual clock and a context made
// current; all of it is taken down (and the sandbox removed) when the TestApp goes.
class TestApp {
public:
    // The most a reply may take in memory in a test app: the bad-reply corpus's expanding reply passes it
    // (kBadReplyExpandedBytes) on every screen in a fraction of what the app's own limit would cost. A test of
    // the app's own limit makes its app with 0 (FormRequest::kMaxReplyBytes).
    static constexpr std::uint64_t kMaxReplyBytes = std::uint64_t{8} << 20;

    explicit TestApp(std::uint64_t maxReplyBytes = kMaxReplyBytes);
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    platform::Context& context() const { return *context_; }
    const std::shared_ptr<platform::Context>& contextPtr() const { return context_; }
    platform::ManualClock& clock() const { return *clock_; }
    platform::RunLoop& runLoop() const { return context_->runLoop(); }
    const std::filesystem::path& home() const { return home_; }

    // Serves the main run loop until the predicate holds (waiting in real time for work posted by other
    // threads, never on the clock); false at the limit.
    bool runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit = kHangLimit) const;

private:
    std::filesystem::path home_;
    std::shared_ptr<platform::ManualClock> clock_;
    std::shared_ptr<platform::Context> context_;
};
