#include "me/KWMyStudentViewController.h"
#include "tests/support/AppHarness.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using User = AppHarness::User;

class StudentPollTest : public ::testing::Test {
protected:
    void SetUp() override { h.server().on("/v2/GetMsgCount", FakeServer::json({{"count", 3}})); }

    std::shared_ptr<KWMyStudentViewController> more() {
        return std::dynamic_pointer_cast<KWMyStudentViewController>(h.tabRoot(3));
    }
    std::string badge() {
        auto screen = more();
        return screen ? screen->tabBarItem()->badgeValue() : "";
    }
    // Advances the clock by one poll interval and serves the app until the reply shows as `expected`.
    bool pollShows(const std::string& expected) {
        h.screen().advance(KWMyStudentViewController::kPollInterval);
        return h.app().runUntil([&] { return badge() == expected; });
    }

    AppHarness h;
};

TEST_F(StudentPollTest, FirstPollComesSixHundredSecondsAfterTheTabsWereBuilt) {
    ASSERT_TRUE(h.loginAs(User::Student));
    ASSERT_TRUE(more() && more()->isPolling());
    h.screen().advance(599.999);
    EXPECT_EQ(badge(), "");
    EXPECT_EQ(h.server().requestCount("/v2/GetMsgCount"), 0u);
    h.screen().advance(0.001);
    ASSERT_TRUE(h.app().runUntil([&] { return badge() == "3"; }));
    auto sent = h.server().lastRequest("/v2/GetMsgCount");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->form, (FakeServer::Fields{{"UserID", AppHarness::kStudentAccount}, {"type", "10"}, {"Sign", "1"}}));
}

TEST_F(StudentPollTest, TwoLoginsNeverPollTwice) {
    ASSERT_TRUE(h.loginAs(User::Student));
    std::weak_ptr<KWMyStudentViewController> first = more();
    ASSERT_FALSE(first.expired());
    h.logOut();
    ASSERT_TRUE(h.loginAs(User::Student));
    ASSERT_NE(more(), first.lock());
    // The first login's screen has gone, and with it its timer.
    EXPECT_TRUE(first.expired());
    ASSERT_TRUE(pollShows("3"));
    EXPECT_EQ(h.server().requestCount("/v2/GetMsgCount"), 1u);
}

TEST_F(StudentPollTest, ADetachedTabStopsPollingEvenWhileItsScreenIsKept) {
    ASSERT_TRUE(h.loginAs(User::Student));
    auto kept = more();
    ASSERT_TRUE(kept);
    // What the main tab bar does to each of its tabs at the next login.
    ASSERT_TRUE(kept->navigationController());
    kept->navigationController()->removeFromParentViewController();
    h.screen().advance(KWMyStudentViewController::kPollInterval);
    EXPECT_FALSE(kept->isPolling());
    EXPECT_EQ(kept->tabBarItem()->badgeValue(), "");
}

TEST_F(StudentPollTest, ATeacherHasNoPoll) {
    ASSERT_TRUE(h.loginAs(User::Teacher));
    EXPECT_FALSE(more());
    h.screen().advance(KWMyStudentViewController::kPollInterval);
    h.screen().runUntilIdle();
    EXPECT_EQ(h.server().requestCount("/v2/GetMsgCount"), 0u);
}

TEST_F(StudentPollTest, BadgeFollowsTheCountAndOnlyAGrownCountIsKept) {
    ASSERT_TRUE(h.loginAs(User::Student));
    auto& settings = h.app().context().settings();
    struct Step {
        Json count;
        bool alertsOn;
        const char* badge;
        const char* stored;
    } steps[] = {
        {3, true, "3", "3"},     // the first count after login: kept
        {"2", true, "2", "3"},   // fell: shown, not kept
        {5, true, "5", "5"},     // grew: kept
        {7, false, "7", "5"},    // grew, but neither vibration nor sound may alert: not kept
        {0, true, "", "5"},      // none waiting: no badge
        {"9", true, "9", "9"},   // a count sent as text
        {Json(), true, "", "9"}, // no count at all reads as none
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.count.dump());
        settings.set("isAutoVibrate", s.alertsOn ? "1" : "0");
        settings.set("isAutoOpenVoice", s.alertsOn ? "1" : "0");
        Json reply = {{"state", "1"}};
        if (!s.count.is_null())
            reply["count"] = s.count;
        h.server().on("/v2/GetMsgCount", FakeServer::json(reply));
        // Each step changes the badge, so its reply is known to have been handled.
        ASSERT_TRUE(pollShows(s.badge));
        EXPECT_EQ(settings.string("newMessageCount"), s.stored);
    }
}

} // namespace
