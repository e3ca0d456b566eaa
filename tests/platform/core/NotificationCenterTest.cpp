/*
 * These tests check NotificationCenter by having each handler append a "who:name" string to the
 * fixture's events vector, then comparing that sequence. Observations come either from observe,
 * whose returned Subscription ends the observation when it is reset, destroyed or overwritten, or
 * from addObserver, which holds its owner only weakly and can be removed through the owner's
 * pointer. post delivers by name, in order of addition, and can be narrowed by an object. The
 * later tests cover handlers that remove observers, destroy themselves or the centre, or post and
 * observe during delivery.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> events;

    // The handler captures this, so it may only run while the fixture lives.
    NotificationCenter::Handler note(std::string who) {
        return [this, who = std::move(who)](const Notification& n) { events.push_back(who + ":" + n.name); };
    }
};

TEST_F(NotificationCenterTest, DeliversByNameInOrderOfAdditionWithUserInfo) {
    auto first = center.observe("login", note("first"));
    auto other = center.observe("logout", note("other"));
    auto second = center.observe(
        "login", [&](const Notification& n) { events.push_back("second:" + std::any_cast<std::string>(n.userInfo)); });
    // Only the two "login" observers run, in the order they were added. The second reads userInfo
    // through any_cast<std::string>, so it relies on the posted value being a std::string.
    center.post("login", nullptr, std::string("alice"));
    EXPECT_EQ(events, (std::vector<std::string>{"first:login", "second:alice"}));
    // A name with no observers appends nothing.
    center.post("nobody-listens");
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(NotificationCenterTest, ObjectFilterMatchesOnlyThatObject) {
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    auto any = center.observe("changed", note("any"));
    auto onlyA = center.observe("changed", note("onlyA"), a);
    struct Case {
        std::shared_ptr<void> object;
        std::vector<std::string> expected;
    };
    // Posting a wakes both observers. Posting b or nullptr wakes only the unfiltered one, so a
    // null object does not match a filtered observation.
    const Case cases[] = {
        {a, {"any:changed", "onlyA:changed"}},
        {b, {"any:changed"}},
        {nullptr, {"any:changed"}},
    };
    for (const auto& c : cases) {
        events.clear();
        center.post("changed", c.object);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(NotificationCenterTest, ObservedObjectGoneMatchesNothingAndIsNotKeptAlive) {
    auto a = std::make_shared<int>(1);
    std::weak_ptr<int> watch = a;
    auto sub = center.observe("changed", note("onlyA"), a);
    // watch expiring here shows that observing with an object does not keep that object alive.
    a.reset();
    EXPECT_TRUE(watch.expired());
    center.post("changed");
    EXPECT_TRUE(events.empty());
}

TEST_F(NotificationCenterTest, SubscriptionEndsObservationWhenResetDestroyedOrReplaced) {
    Subscription kept = center.observe("tick", note("kept"));
    {
        Subscription scoped = center.observe("tick", note("scoped"));
        center.post("tick");
    }
    Subscription moved = center.observe("tick", note("moved"));
    Subscription target = std::move(moved);
    // Resetting a moved-from Subscription must leave target's observation running.
    moved.reset(); // moved-from: nothing to remove
    center.post("tick");
    target = center.observe("tick", note("replacement")); // the "moved" observation ends here
    kept.reset();
    center.post("tick");
    // Trace: the first post reaches kept and scoped. The second reaches kept and moved. The third
    // reaches replacement only, because kept was reset and moved's observation was ended by the
    // assignment.
    EXPECT_EQ(events,
              (std::vector<std::string>{"kept:tick", "scoped:tick", "kept:tick", "moved:tick", "replacement:tick"}));
}

TEST_F(NotificationCenterTest, WeakOwnerGoneIsSkippedAndItsHandlerReleased) {
    auto owner = std::make_shared<int>(0);
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watchCaptured = captured;
    // After captured.reset, the handler holds the only reference to captured. watchCaptured
    // expires only if the centre releases the handler once owner is gone.
    center.addObserver(owner, "tick", [this, captured](const Notification&) { events.push_back("owned"); });
    captured.reset();
    auto after = center.observe("tick", note("after"));
    center.post("tick");
    owner.reset();
    center.post("tick");
    // The first post reaches owned before after, which is addition order. Once owner is gone, only
    // after remains.
    EXPECT_EQ(events, (std::vector<std::string>{"owned", "after:tick", "after:tick"}));
    EXPECT_TRUE(watchCaptured.expired());
}

TEST_F(NotificationCenterTest, RemoveObserverByNameOrAll) {
    auto owner = std::make_shared<int>(0);
    center.addObserver(owner, "a", note("owner"));
    center.addObserver(owner, "b", note("owner"));
    center.addObserver(owner, "c", note("owner"));
    auto unrelated = center.observe("a", note("unrelated"));
    // Only owner's "a" observation goes; unrelated's observation of the same name stays.
    center.removeObserver(owner.get(), "a");
    for (const char* name : {"a", "b", "c"})
        center.post(name);
    EXPECT_EQ(events, (std::vector<std::string>{"unrelated:a", "owner:b", "owner:c"}));
    events.clear();
    // Without a name, every observation of owner is removed.
    center.removeObserver(owner.get());
    for (const char* name : {"a", "b", "c"})
        center.post(name);
    EXPECT_EQ(events, (std::vector<std::string>{"unrelated:a"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledAfterwards) {
    Subscription second;
    auto first = center.observe("tick", [&](const Notification&) {
        events.push_back("first");
        // second is added after first, so its removal happens before its turn in the same post.
        second.reset();
    });
    second = center.observe("tick", note("second"));
    center.post("tick");
    center.post("tick");
    EXPECT_EQ(events, (std::vector<std::string>{"first", "first"}));
}

// A screen that goes away inside its own handler: the handler must stay alive until it returns.
TEST_F(NotificationCenterTest, ObserverDestroyingItselfInItsHandler) {
    struct Screen {
        std::vector<std::string>* events = nullptr;
        Subscription subscription;
        std::string name = "screen";
    };
    auto screen = std::make_unique<Screen>();
    screen->events = &events;
    std::unique_ptr<Screen>* holder = &screen;
    screen->subscription = center.observe("close", [holder, payload = std::string(100, 'x')](const Notification&) {
        auto* events = (*holder)->events;
        holder->reset(); // drops the subscription, and with it this very handler
        events->push_back(payload.substr(0, 4));
    });
    center.post("close");
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"xxxx"}));
}

TEST_F(NotificationCenterTest, HandlersMayPostAndObserveWithoutDeadLock) {
    std::vector<Subscription> added;
    auto relay = center.observe("outer", [&](const Notification&) {
        events.push_back("outer");
        // The nested post delivers inner at once, inside outer's handler.
        center.post("inner");
        added.push_back(center.observe("outer", note("late"))); // not part of the post under way
    });
    auto inner = center.observe("inner", note("inner"));
    center.post("outer");
    EXPECT_EQ(events, (std::vector<std::string>{"outer", "inner:inner"}));
    events.clear();
    center.post("outer");
    // The late observer added during the first post now runs after relay. The one relay adds
    // during this post does not.
    EXPECT_EQ(events, (std::vector<std::string>{"outer", "inner:inner", "late:outer"}));
}

TEST(NotificationCenterLifetimeTest, SubscriptionMayOutliveTheCentre) {
    Subscription sub;
    {
        NotificationCenter center;
        sub = center.observe("tick", [](const Notification&) {});
    }
    // The reset must complete even though the centre it came from is already destroyed.
    sub.reset();
}

TEST(NotificationCenterLifetimeTest, HandlerMayDestroyTheCentre) {
    auto center = std::make_unique<NotificationCenter>();
    int calls = 0;
    auto first = center->observe("quit", [&](const Notification&) {
        ++calls;
        center.reset();
    });
    // Both subscriptions are destroyed at scope end after the centre is gone, which relies on the
    // rule of the previous test.
    auto second = center->observe("quit", [&](const Notification&) { ++calls; });
    center->post("quit");
    EXPECT_EQ(calls, 1); // the second observation went with the centre
}

} // namespace
} // namespace platform
