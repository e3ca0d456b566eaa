#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// Replies of a fake server that a test can hold back by name until it lets them go: how a reply comes
// while the person does something else (reloads, taps again). A held reply keeps the server thread that
// serves it waiting, so a test lets every reply go (releaseAll) before the server stops.
// Thread rules: any thread.
class HeldReplies {
public:
    template <class Reply> Reply answer(const std::string& what, const std::function<Reply()>& reply) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return !held_[what]; });
        return reply();
    }
    void hold(const std::string& what) {
        std::lock_guard lock(mutex_);
        held_[what] = true;
    }
    void release(const std::string& what) {
        {
            std::lock_guard lock(mutex_);
            held_[what] = false;
        }
        released_.notify_all();
    }
    void releaseAll() {
        {
            std::lock_guard lock(mutex_);
            for (auto& [what, holding] : held_)
                holding = false;
        }
        released_.notify_all();
    }
    // The lock that guards the test's own reply tables too.
    std::mutex& mutex() { return mutex_; }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, bool> held_;
};
