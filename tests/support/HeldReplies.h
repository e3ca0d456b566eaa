#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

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

    // Lets every reply go when it goes, so that a test that stops early while a reply is held still ends. The
    // replies are shared with the server's handler, which may still be waking when the test's objects go.
    class LetGoAtEnd {
    public:
        explicit LetGoAtEnd(std::shared_ptr<HeldReplies> replies) : replies_(std::move(replies)) {}
        ~LetGoAtEnd() { replies_->releaseAll(); }
        LetGoAtEnd(const LetGoAtEnd&) = delete;
        LetGoAtEnd& operator=(const LetGoAtEnd&) = delete;

    private:
        std::shared_ptr<HeldReplies> replies_;
    };

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, bool> held_;
};
