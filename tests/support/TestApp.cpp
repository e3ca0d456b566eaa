#include "tests/support/TestApp.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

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
    // A task that was still running on a global queue holds the app until it ends, and the app saves its
    // settings as it goes: the home is removed only after that, or the save would make it anew.
    std::weak_ptr<platform::Context> app = context_;
    context_.reset();
    for (const auto start = std::chrono::steady_clock::now();
         !app.expired() && std::chrono::steady_clock::now() - start < kHangLimit;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

bool TestApp::runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit) const {
    return context_->runLoop().runUntil(predicate, limit);
}
