#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>

TestApp::TestApp(std::uint64_t maxReplyBytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hq-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("TestApp: cannot make a sandbox under " + pattern);
    home_ = pattern;
    clock_ = std::make_shared<platform::ManualClock>();
    context_ = platform::Context::create({home_, clock_, {}});
    context_->setMaxReplyBytes(maxReplyBytes);
    context_->makeCurrent();
}

TestApp::~TestApp() {
    // Shared instances (the HTTP worker among them) go while the services they use still exist.
    context_->clearShared();
    context_->resignCurrent();
    // A task still running for the app holds it until the task ends, and the tear-down then runs on that
    // task's thread, saving the settings into the home: the home is removed once the tear-down has ended,
    // not merely once the references are gone (they are before it begins).
    const auto tornDown = context_->tornDown();
    context_.reset();
    if (tornDown.wait_for(kHangLimit) != std::future_status::ready)
        ADD_FAILURE() << "the test's app was still held by other threads "
                      << std::chrono::duration_cast<std::chrono::seconds>(kHangLimit).count()
                      << " s after the test; its home " << home_.string() << " is removed under it";
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

bool TestApp::runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit) const {
    return context_->runLoop().runUntil(predicate, limit);
}
