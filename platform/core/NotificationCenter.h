#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct Notification {
    std::string name;
    std::shared_ptr<void> object; // the poster, or what it hands over; may be empty
    std::any userInfo;
};

namespace detail {
struct NotificationRegistry;
}

// RAII observation: the observer is removed when this goes, so a screen that holds its subscriptions
// never receives a notification after it is gone. It may outlive the centre.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept;
    Subscription& operator=(Subscription&&) noexcept;
    ~Subscription();
    void reset();

private:
    friend class NotificationCenter;
    Subscription(std::weak_ptr<detail::NotificationRegistry> registry, std::uint64_t id)
        : registry_(std::move(registry)), id_(id) {}
    std::weak_ptr<detail::NotificationRegistry> registry_;
    std::uint64_t id_ = 0;
};

// Post by name with an optional object; observers by name (and optionally object). Delivery is
// synchronous on the posting thread, in the order observers were added. No lock is held while a
// handler runs: a handler may post, observe and remove observers (itself included). An observer
// removed during a post is not called after its removal, even by that post.
// Thread rules: every method may be called from any thread. Removing an observer from one thread
// while another thread is calling it does not wait for that call to end; an addObserver owner is kept
// alive for the length of each call.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // `object`: when set, only notifications posted with that same object reach the handler. The
    // object is not kept alive by the observation; once it has gone the observation matches nothing.
    [[nodiscard]] Subscription observe(const std::string& name, Handler handler,
                                       const std::shared_ptr<void>& object = nullptr);
    // An observer held weakly by owner: skipped, and removed, once the owner has gone.
    void addObserver(const std::weak_ptr<void>& owner, const std::string& name, Handler handler,
                     const std::shared_ptr<void>& object = nullptr);
    // Removes every observation the owner added with addObserver (by name, or all when empty).
    void removeObserver(const void* owner, const std::string& name = {});

    void post(const std::string& name, const std::shared_ptr<void>& object = nullptr, std::any userInfo = {});

private:
    std::shared_ptr<detail::NotificationRegistry> registry_;
};

} // namespace platform
