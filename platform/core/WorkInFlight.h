#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Context;

// The work an app has set off that has not come back yet: a task on a dispatch queue counts until what it
// posted to the main queue has run, a request until its outcome has been delivered on the main thread. A
// driver that shows the screen after a person's step waits until none is left, and names what is left when
// it stops waiting.
// Thread rules: begin(), count(), pending() and a Token's release may be used from any thread.
class WorkInFlight : public std::enable_shared_from_this<WorkInFlight> {
public:
    // One piece of work: counted from begin() until the token is released or destroyed.
    class Token {
    public:
        Token() = default;
        ~Token() { release(); }
        Token(Token&& other) noexcept : work_(std::move(other.work_)), id_(other.id_) {}
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;

        void release();

    private:
        friend class WorkInFlight;
        Token(std::shared_ptr<WorkInFlight> work, std::uint64_t id) : work_(std::move(work)), id_(id) {}
        std::shared_ptr<WorkInFlight> work_;
        std::uint64_t id_ = 0;
    };

    // The app's account, made on first use.
    static std::shared_ptr<WorkInFlight> of(Context& context);

    // `what` names the work for a person ("http://host/v2/Login", "a task on the global queue").
    Token begin(std::string what);
    int count() const { return count_.load(); }
    // What is still on its way, in the order it was set off.
    std::vector<std::string> pending() const;

private:
    std::atomic<int> count_ = 0;
    mutable std::mutex mutex_;
    std::uint64_t nextId_ = 0;                  // guarded by mutex_
    std::map<std::uint64_t, std::string> what_; // guarded by mutex_
};

} // namespace platform
