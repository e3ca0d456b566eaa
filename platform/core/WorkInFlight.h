#pragma once

#include <atomic>
#include <memory>

namespace platform {

class Context;

// The work an app has set off that has not come back yet: a task on a dispatch queue counts until what it
// posted to the main queue has run, a request until its outcome has been delivered on the main thread. A
// driver that shows the screen after a person's step waits until none is left.
// Thread rules: begin(), count() and a Token's release may be used from any thread.
class WorkInFlight : public std::enable_shared_from_this<WorkInFlight> {
public:
    // One piece of work: counted from begin() until the token is released or destroyed.
    class Token {
    public:
        Token() = default;
        ~Token() { release(); }
        Token(Token&& other) noexcept : work_(std::move(other.work_)) {}
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;

        void release();

    private:
        friend class WorkInFlight;
        explicit Token(std::shared_ptr<WorkInFlight> work) : work_(std::move(work)) {}
        std::shared_ptr<WorkInFlight> work_;
    };

    // The app's account, made on first use.
    static std::shared_ptr<WorkInFlight> of(Context& context);

    Token begin();
    int count() const { return count_.load(); }

private:
    std::atomic<int> count_ = 0;
};

} // namespace platform
