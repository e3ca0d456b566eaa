#include "me/KWMyStudentViewController.h"
#include "tests/me/MoreTabFixture.h"
#include "tests/support/AppHarness.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "tests/support/ListRows.h"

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

// Each row: the switches, the reply's count, then the badge, the stored count, what the phone did and the
// red mark on the messages row after that reply (the tab is open, so the row is rebuilt by each reply).
TEST_F(StudentPollTest, BadgeRedMarkVibrationAndSoundFollowTheCountAndTheSettings) {
    ASSERT_TRUE(h.loginAs(User::Student));
    ASSERT_TRUE(h.screen().tapTab(3));
    h.screen().runUntilIdle();
    // On screen, so its rows are built.
    ASSERT_TRUE(h.screen().isShowing(KWMyStudentViewController::kMessagesRow));
    auto& settings = h.app().context().settings();
    auto sounds = SystemSound::sharedInstance();
    struct Step {
        const char* vibrate;
        const char* voice;
        Json count;
        const char* badge;
        const char* stored;
        int vibrations; // this reply's
        int chimes;
        const char* mark; // nullptr: no mark in the row
    } steps[] = {
        {"1", "1", 3, "3", "3", 1, 1, nullptr}, // the first count after login alerts; the row was rebuilt at "0"
        {"1", "1", 3, "3", "3", 0, 0, "3"},     // the same count: no alert, now the mark shows
        {"1", "1", 5, "5", "5", 1, 1, "5"},     // grew: alerts again
        {"1", "1", "2", "2", "5", 0, 0, "2"},   // fell: shown, not kept
        {"1", "1", 0, "", "5", 0, 0, "0"},      // none waiting: no badge, the mark reads 0
        {"0", "1", 7, "7", "7", 0, 1, "7"},     // sound only, and kept
        {"0", "0", 9, "9", "7", 0, 0, "9"},     // neither may alert: not kept
        {"1", "0", "8", "8", "8", 1, 0, "8"},   // a count sent as text; vibration only
        {"1", "1", Json(), "", "8", 0, 0, ""},  // no count at all reads as none
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.count.dump());
        settings.set("isAutoVibrate", s.vibrate);
        settings.set("isAutoOpenVoice", s.voice);
        Json reply = {{"state", "1"}};
        if (!s.count.is_null())
            reply["count"] = s.count;
        h.server().on("/v2/GetMsgCount", FakeServer::json(reply));
        const int vibrations = sounds->count(SystemSound::kVibrate);
        const int chimes = sounds->count(KWMyStudentViewController::kNewMessageSound);
        const auto asked = h.server().requestCount("/v2/GetMsgCount");
        h.screen().advance(KWMyStudentViewController::kPollInterval);
        ASSERT_TRUE(h.settle());
        ASSERT_EQ(h.server().requestCount("/v2/GetMsgCount"), asked + 1);
        EXPECT_EQ(badge(), s.badge);
        EXPECT_EQ(settings.string("newMessageCount"), s.stored);
        EXPECT_EQ(sounds->count(SystemSound::kVibrate) - vibrations, s.vibrations);
        EXPECT_EQ(sounds->count(KWMyStudentViewController::kNewMessageSound) - chimes, s.chimes);
        auto mark = more()->redPoint();
        ASSERT_TRUE(mark);
        if (s.mark) {
            EXPECT_TRUE(h.screen().isOnScreen(*mark));
            EXPECT_EQ(mark->text(), s.mark);
            EXPECT_EQ(mark->frame(), (Rect{170, 13, 18, 18}));
        } else {
            EXPECT_FALSE(h.screen().isOnScreen(*mark));
        }
    }
}

// The tab need not have been opened: the badge is set and no table is built.
TEST_F(StudentPollTest, APollBeforeTheTabWasOpenedSetsOnlyTheBadge) {
    ASSERT_TRUE(h.loginAs(User::Student));
    ASSERT_TRUE(pollShows("3"));
    EXPECT_FALSE(more()->isViewLoaded());
    EXPECT_FALSE(more()->tableList());
    EXPECT_EQ(SystemSound::sharedInstance()->count(SystemSound::kVibrate), 1);
}

// Another screen's HUD (a request of its own in flight) stays when the poll's reply comes.
TEST_F(StudentPollTest, ThePollsReplyLeavesAnotherScreensHUD) {
    ASSERT_TRUE(h.loginAs(User::Student));
    auto other = std::dynamic_pointer_cast<UIViewControllerExtend>(h.tabRoot(0));
    ASSERT_TRUE(other);
    other->showHUD("正在添加...");
    ASSERT_TRUE(pollShows("3"));
    EXPECT_EQ(h.screen().hudText(), "正在添加...");
}

TEST_F(StudentPollTest, NoPollAfterLogOut) {
    ASSERT_TRUE(h.loginAs(User::Student));
    std::weak_ptr<KWMyStudentViewController> polling = more();
    h.logOut();
    h.screen().advance(3 * KWMyStudentViewController::kPollInterval);
    h.screen().runUntilIdle();
    EXPECT_EQ(h.server().requestCount("/v2/GetMsgCount"), 0u);
    if (auto kept = polling.lock()) {
        EXPECT_FALSE(kept->isPolling());
    }
}

class StudentMoreMenu : public MoreTabFixture {};

TEST_F(StudentMoreMenu, EachMenuRowPushesItsScreenAndSpacersOpenNothing) {
    const std::vector<MenuRow> rows = {
        {"我接收的消息", "myMessageViewController"},
        {"设置", "settingStudentViewController"},
        {"关于Pomavi", "KWAboutViewController"},
    };
    standInForRows(rows);
    ASSERT_TRUE(openMoreTab(User::Student));
    auto tab = std::dynamic_pointer_cast<KWMyStudentViewController>(AppHarness::tabRoot(3));
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->tableList()->isScrollEnabled());
    for (int spacer : {0, 2, 4})
        scrollAndTapRow(*tab->tableList(), {1, spacer});
    h.screen().runUntilIdle();
    EXPECT_TRUE(opened.empty());
    expectEachRowOpensItsScreen(rows);
}

} // namespace
