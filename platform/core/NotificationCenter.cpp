#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

struct NotificationEntry {
    std::uint64_t id = 0;
    std::string name;
    NotificationCenter::Handler handler;
    // Observed object: compared by address, and only while it lives (a new object at the same
    // address must not match).
    const void* objectKey = nullptr;
    std::weak_ptr<void> object;
    // addObserver's owner.
    bool weaklyOwned = false;
    const void* ownerKey = nullptr;
    std::weak_ptr<void> owner;
    std::atomic<bool> removed = false;
};

// Shared with the subscriptions, so one that outlives its centre removes nothing and crashes nothing.
struct NotificationRegistry {
    std::mutex mutex;
    std::vector<std::shared_ptr<NotificationEntry>> entries;
    std::uint64_t nextId = 1;

    std::uint64_t add(std::shared_ptr<NotificationEntry> entry) {
        std::lock_guard lock(mutex);
        std::erase_if(entries, [](const auto& e) { return e->weaklyOwned && e->owner.expired(); });
        entry->id = nextId++;
        entries.push_back(entry);
        return entry->id;
    }

    // Removes what `match` selects; the handlers themselves are let go outside the lock, since what
    // they captured may in turn remove observers.
    template <class Match> void removeIf(Match match) {
        std::vector<std::shared_ptr<NotificationEntry>> gone;
        {
            std::lock_guard lock(mutex);
            auto it = std::stable_partition(entries.begin(), entries.end(), [&](const auto& e) { return !match(*e); });
            for (auto moved = it; moved != entries.end(); ++moved) {
                (*moved)->removed = true;
                gone.push_back(std::move(*moved));
            }
            entries.erase(it, entries.end());
        }
    }
};

} // namespace detail

Subscription::Subscription(Subscription&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        registry_ = std::move(other.registry_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Subscription::~Subscription() {
    reset();
}

void Subscription::reset() {
    if (auto registry = registry_.lock()) {
        const auto id = id_;
        registry->removeIf([id](const detail::NotificationEntry& e) { return e.id == id; });
    }
    registry_.reset();
    id_ = 0;
}

NotificationCenter::NotificationCenter() : registry_(std::make_shared<detail::NotificationRegistry>()) {}

NotificationCenter::~NotificationCenter() {
    // Handlers go before the registry's lock could be needed by what they captured.
    registry_->removeIf([](const detail::NotificationEntry&) { return true; });
}

namespace {

std::shared_ptr<detail::NotificationEntry> makeEntry(const std::string& name, NotificationCenter::Handler handler,
                                                     const std::shared_ptr<void>& object) {
    auto entry = std::make_shared<detail::NotificationEntry>();
    entry->name = name;
    entry->handler = std::move(handler);
    entry->objectKey = object.get();
    entry->object = object;
    return entry;
}

} // namespace

Subscription NotificationCenter::observe(const std::string& name, Handler handler,
                                         const std::shared_ptr<void>& object) {
    if (!handler)
        return {};
    const auto id = registry_->add(makeEntry(name, std::move(handler), object));
    return Subscription(registry_, id);
}

void NotificationCenter::addObserver(const std::weak_ptr<void>& owner, const std::string& name, Handler handler,
                                     const std::shared_ptr<void>& object) {
    auto locked = owner.lock();
    if (!handler || !locked)
        return;
    auto entry = makeEntry(name, std::move(handler), object);
    entry->weaklyOwned = true;
    entry->ownerKey = locked.get();
    entry->owner = owner;
    registry_->add(std::move(entry));
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    if (!owner)
        return;
    registry_->removeIf([&](const detail::NotificationEntry& e) {
        return e.weaklyOwned && e.ownerKey == owner && (name.empty() || e.name == name);
    });
}

void NotificationCenter::post(const std::string& name, const std::shared_ptr<void>& object, std::any userInfo) {
    // Deliver from a copy of the list: handlers may change the list, and no lock is held while they run.
    // A handler may even destroy the centre, so the registry is held here.
    const auto registry = registry_;
    std::vector<std::shared_ptr<detail::NotificationEntry>> targets;
    {
        std::lock_guard lock(registry->mutex);
        for (const auto& e : registry->entries) {
            if (e->name != name)
                continue;
            if (e->objectKey && (e->objectKey != object.get() || e->object.expired()))
                continue;
            targets.push_back(e);
        }
    }
    if (targets.empty())
        return;
    const Notification note{name, object, std::move(userInfo)};
    bool ownerGone = false;
    for (const auto& e : targets) {
        if (e->removed)
            continue;
        std::shared_ptr<void> owner;
        if (e->weaklyOwned) {
            owner = e->owner.lock();
            if (!owner) {
                ownerGone = true;
                continue;
            }
        }
        e->handler(note);
    }
    if (ownerGone)
        registry->removeIf([](const detail::NotificationEntry& e) { return e.weaklyOwned && e.owner.expired(); });
}

} // namespace platform
