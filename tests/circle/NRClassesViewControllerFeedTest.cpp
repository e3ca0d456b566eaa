// The class tab's feed: the version check first, the first page, paging back with the time cursor, the
// cache file, reloads, and replies that must not be applied.
#include "circle/NRTrendsTime.h"
#include "platform/core/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "services/KWNotificationNames.h"
#include "tests/circle/ClassTab.h"
#include "tests/support/BadReplies.h"
#include "tests/support/RequestWatch.h"
#include "ui/KWUpDateViewController.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>

namespace {

using platform::Json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ClassTabFeedTest : public ClassTab {};

TEST_F(ClassTabFeedTest, FirstPageLeavesOutTheServersOwnPostsAndIsCachedAsShown) {
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Student,
                              page({post("1", "s2002", "甲"), post("2", "10000", "系统"), post("3", "t1001", "丙")})));
    EXPECT_THAT(shownTexts(), ElementsAre("甲", "丙"));
    EXPECT_THAT(ids(cacheFile()), ElementsAre("1", "3"));
    EXPECT_EQ(cacheFile(), feed()->posts());

    const auto sent = h.server().lastRequest(kQuans);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "GET");
    // The fields go as a dictionary, which the HTTP client writes into the query sorted by name.
    EXPECT_EQ(sent->query, (FakeServer::Fields{{"GradeClass", "2014001"},
                                               {"Sign", "1"},
                                               {"Time", ""},
                                               {"Type", "1"},
                                               {"UserID", AppHarness::kStudentAccount},
                                               {"UserType", "1"}}));
    // The top line of the first row is hidden, the others show theirs.
    ASSERT_EQ(rowCount(), 2);
    EXPECT_TRUE(row(0)->view1()->isHidden());
    EXPECT_FALSE(row(1)->view1()->isHidden());

    const auto count = h.server().lastRequest(kNoticeCount);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->method, "POST");
    EXPECT_EQ(count->form, (FakeServer::Fields{{"userID", AppHarness::kStudentAccount},
                                               {"GradeClass", "2014001"},
                                               {"Time", "1970-11-29 10:14:07"},
                                               {"Sign", "1"}}));
    EXPECT_EQ(feed()->jsonDic(), (Json{{"count", 2}}));
}

// The requests the app starts, in order, are those of the wire only as far as a connection is free: the
// order is read where they start.
TEST_F(ClassTabFeedTest, TheVersionCheckGoesFirstAfterEveryLogin) {
    for (int login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        RequestWatch watch(h.app().context());
        ASSERT_TRUE(loginWithFeed(AppHarness::User::Teacher, page({post("1", "s2002", "甲")})));
        std::vector<std::string> started;
        for (const auto& request : watch.started("")) {
            const std::string path = request.url.substr(0, request.url.find('?'));
            started.push_back(path.substr(path.rfind('/') + 1));
        }
        ASSERT_GE(started.size(), 4u);
        EXPECT_EQ(started[0], "Login");
        EXPECT_EQ(started[1], "Update");
        EXPECT_EQ(std::count(started.begin(), started.end(), "Update"), 1);
        EXPECT_THAT(started, ::testing::Contains("GetQuans"));
        h.logOut();
        ASSERT_TRUE(h.app().runUntil([&] { return !h.tabBarShows(); }));
    }
}

TEST_F(ClassTabFeedTest, AFailedVersionCheckSaysTheNetworkFailed) {
    h.server().on(kUpdate, FakeServer::Fault::DropConnection);
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Student, page({post("1", "s2002", "甲")})));
    ASSERT_TRUE(h.app().runUntil([&] { return h.screen().hudText() == "网络错误,连接不到服务器"; }));
    // The feed is not held up by it.
    EXPECT_THAT(shownTexts(), ElementsAre("甲"));
}

// A failed page takes down the waiting HUD an action left up, then says the network failed: the error
// is what is seen, not the waiting HUD, and no HUD stays up for good.
TEST_F(ClassTabFeedTest, AFailedPageTakesDownTheWaitingHudBeforeItSaysTheNetworkFailed) {
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Student, page({post("1", "s2002", "甲")})));
    answerPage("", FakeServer::fault(FakeServer::Fault::DropConnection));
    // The pull comes first: the waiting HUD covers the list, and nothing can be pulled through it.
    ASSERT_TRUE(feed()->trendTableView()->simulatePull(platform::ScrollEdge::Top));
    auto waiting = feed()->showHUD("请稍候");
    ASSERT_EQ(h.screen().hudText(), "请稍候");
    ASSERT_TRUE(settled());
    ASSERT_TRUE(h.app().runUntil([&] { return !waiting->isShown(); })) << "the waiting HUD is taken down";
    EXPECT_EQ(h.screen().hudText(), "网络错误,连接不到服务器");
    EXPECT_THAT(shownTexts(), ElementsAre("甲"));
    h.screen().advance(UIViewControllerExtend::kResultHUDSeconds + 1);
    EXPECT_EQ(h.screen().hudText(), "") << "nothing is left up";
}

TEST_F(ClassTabFeedTest, AForcedUpdateIsPushedOnTheClassTab) {
    h.server().on(kUpdate, FakeServer::json(
                               {{"state", "1"}, {"updetail", {{"force", "1"}, {"guideurl", "http://127.0.0.1:9/g"}}}}));
    // The page may cover the list before it is first shown: the feed is not waited for.
    ASSERT_TRUE(h.loginAs(AppHarness::User::Student));
    ASSERT_TRUE(h.app().runUntil([&] {
        auto nav = feed()->navigationController();
        return nav && std::dynamic_pointer_cast<KWUpDateViewController>(nav->topViewController()) != nullptr;
    }));
}

// The cursor of a next page is the last shown post's display time turned back into a date, to the minute.
TEST_F(ClassTabFeedTest, PullingUpAsksForThePostsBeforeTheLastOneShown) {
    const double now = platform::Context::current().clock().now();
    const auto days = NRTrendsTime::dayTexts(now);
    struct Case {
        const char* what;
        std::string lastTime; // as the server gives it
        std::string cursor;
    } cases[] = {
        {"today", days[0] + " 08:05:33", days[0] + " 08:05"},
        {"yesterday", days[1] + " 09:05:10", days[1] + " 09:05"},
        {"the day before", days[2] + " 23:59:59", days[2] + " 23:59"},
        {"older", "2015-01-02 18:30:45", "2015-01-02 18:30"},
        {"shorter than a display time", "2015-01", "2015-01"},
    };
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Student, page({post("1", "s2002", "甲")})));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answerPage("", page({post("1", "s2002", "甲"), post("2", "s2002", "乙", 0, {{"time", c.lastTime}})}));
        ASSERT_TRUE(pullDown());
        ASSERT_THAT(shownTexts(), ElementsAre("甲", "乙"));
        answerPage(c.cursor, page({post("3", "s2002", "丙"), post("1", "s2002", "甲")}));
        ASSERT_TRUE(pullUp());
        EXPECT_EQ(h.server().lastRequest(kQuans)->query, (FakeServer::Fields{{"GradeClass", "2014001"},
                                                                             {"Sign", "1"},
                                                                             {"Time", c.cursor},
                                                                             {"Type", "1"},
                                                                             {"UserID", AppHarness::kStudentAccount},
                                                                             {"UserType", "1"}}));
        // Appended as sent, a post that comes twice included.
        EXPECT_THAT(shownTexts(), ElementsAre("甲", "乙", "丙", "甲"));
        EXPECT_THAT(ids(cacheFile()), ElementsAre("1", "2", "3", "1"));
        EXPECT_FALSE(feed()->refreshFooter()->isRefreshing());
    }
}

TEST_F(ClassTabFeedTest, AnEmptyNextPageAddsNothingAndTheNextPullAsksAgain) {
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Student,
                              page({post("1", "s2002", "甲", 0, {{"time", "2015-01-02 18:30:00"}})})));
    for (int pull = 1; pull <= 2; ++pull) {
        ASSERT_TRUE(pullUp());
        EXPECT_EQ(h.server().lastRequest(kQuans)->queryValue("Time"), "2015-01-02 18:30");
        EXPECT_THAT(shownTexts(), ElementsAre("甲"));
        EXPECT_THAT(ids(cacheFile()), ElementsAre("1"));
    }
    EXPECT_EQ(h.server().requestCount(kQuans), 3u);
}

TEST_F(ClassTabFeedTest, PullingUpAnEmptyListAsksNothing) {
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Student, page(Json::array())));
    EXPECT_THAT(shownTexts(), IsEmpty());
    ASSERT_TRUE(feed()->trendTableView()->simulatePull(platform::ScrollEdge::Bottom));
    h.app().runLoop().runUntilIdle();
    EXPECT_EQ(h.server().requestCount(kQuans), 1u);
    EXPECT_FALSE(feed()->refreshFooter()->isRefreshing());
}

TEST_F(ClassTabFeedTest, AFirstPageReplacesTheListAndTheCache) {
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Student, page({post("1", "s2002", "甲"), post("2", "s2002", "乙")})));
    answerPage("",
               {{"state", "1"}, {"quans", {post("9", "s2002", "新")}}, {"activityImg", "http://127.0.0.1:9/ad.png"}});
    ASSERT_TRUE(pullDown());
    EXPECT_THAT(shownTexts(), ElementsAre("新"));
    EXPECT_THAT(ids(cacheFile()), ElementsAre("9"));
    // The advertisement picture makes room for its row above the posts.
    EXPECT_EQ(feed()->trendTableView()->numberOfRowsInSection(0), 1);

    // Elements of the list that are not post dictionaries are neither shown nor kept.
    answerPage("", page({5, "text", nullptr, Json::array(), post("8", "s2002", "唯一")}));
    ASSERT_TRUE(pullDown());
    EXPECT_THAT(shownTexts(), ElementsAre("唯一"));
    EXPECT_THAT(ids(cacheFile()), ElementsAre("8"));

    // A reply without posts empties both; without a picture the row goes.
    answerPage("", {{"state", "1"}});
    ASSERT_TRUE(pullDown());
    EXPECT_THAT(shownTexts(), IsEmpty());
    EXPECT_THAT(cacheFile(), IsEmpty());
    EXPECT_EQ(feed()->trendTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ClassTabFeedTest, APublishedClassNoticeReloadsTheFeed) {
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Teacher, page({post("1", "s2002", "甲")})));
    answerPage("", page({post("2", "t1001", "通知", 0, {{"type", 10}}), post("1", "s2002", "甲")}));
    platform::Context::current().notifications().post(KWClassDataRefreshNotification);
    ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kQuans) == 2; }));
    ASSERT_TRUE(settled());
    EXPECT_THAT(shownTexts(), ElementsAre("通知", "甲"));
}

// A page asked for one class choice is dropped when it arrives after the teacher chose another.
TEST_F(ClassTabFeedTest, APageOfAnotherClassChoiceIsDropped) {
    ASSERT_TRUE(loginWithFeed(AppHarness::User::Teacher, page({post("1", "s2002", "两个班")})));
    // The next first page for both classes comes late ...
    answerPage("", FakeServer::delayed(0.5, FakeServer::json(page({post("2", "s2002", "两个班, 迟到")}))));
    feed()->trendTableView()->simulatePull(platform::ScrollEdge::Top);
    ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kQuans) == 2; }));
    // ... while the teacher now teaches one class only, whose page comes at once.
    auto& settings = platform::Context::current().settings();
    Json info = settings.value("myinfo");
    info["gradeclass"] = "2014002";
    settings.set("myinfo", info);
    // Made here: the server's threads have no app clock.
    const auto secondClass = FakeServer::json(page({post("3", "s2002", "二班")}));
    const auto late = FakeServer::delayed(0.5, FakeServer::json(page({post("2", "s2002", "两个班, 迟到")})));
    h.server().on(kQuans, [secondClass, late](const FakeServer::Request& request) {
        return request.queryValue("GradeClass") == "2014002" ? secondClass : late;
    });
    platform::Context::current().notifications().post(KWClassesChangeNotification);
    ASSERT_TRUE(settled());
    EXPECT_EQ(h.server().requestCount(kQuans), 3u);
    EXPECT_EQ(feed()->classStr(), "2014002");
    EXPECT_THAT(shownTexts(), ElementsAre("二班"));
    EXPECT_THAT(ids(cacheFile()), ElementsAre("3"));
}

// A bad "GetQuans" reply: a transport failure, a body that is not a JSON object, or a "state" other than
// "1" keeps the list and the cache and says the network failed. An object with no "state", or "state" "1",
// but no list of posts is a page without posts.
class ClassTabBadPageTest : public ClassTab, public ::testing::WithParamInterface<BadReply> {};

enum class PageOutcome { Failure, NoPosts };

PageOutcome expectedOutcome(const BadReply& bad) {
    static const std::map<std::string, PageOutcome> badObjects = {
        {"StateMissing", PageOutcome::NoPosts},    {"WrongTypes", PageOutcome::NoPosts},
        {"StateObject", PageOutcome::Failure},     {"StateNull", PageOutcome::Failure},
        {"NullsEverywhere", PageOutcome::Failure},
    };
    if (bad.kind != BadReply::Kind::BadObject)
        return PageOutcome::Failure;
    auto found = badObjects.find(bad.name);
    if (found == badObjects.end())
        ADD_FAILURE() << "say what the feed does with " << bad.name;
    return found == badObjects.end() ? PageOutcome::Failure : found->second;
}

TEST_P(ClassTabBadPageTest, KeepsTheListAndTheCacheUnlessTheReplyIsAPage) {
    const BadReply& bad = GetParam();
    const PageOutcome outcome = expectedOutcome(bad);
    ASSERT_TRUE(loginWithFeed(
        AppHarness::User::Student,
        page({post("1", "s2002", "甲"), post("2", "s2002", "乙", 0, {{"time", "2015-01-02 18:30:00"}})})));
    const Json before = cacheFile();
    answerPage("2015-01-02 18:30", bad.reply);
    answerPage("", bad.reply);

    // The next page first: a page without posts adds nothing to the list. (The client may try a dropped
    // connection again: the requests are counted, not their number.)
    ASSERT_TRUE(pullUp());
    EXPECT_GE(h.server().requestCount(kQuans), 2u);
    EXPECT_EQ(h.screen().hudText(), outcome == PageOutcome::Failure ? "网络错误,连接不到服务器" : "");
    EXPECT_THAT(shownTexts(), ElementsAre("甲", "乙"));
    EXPECT_EQ(cacheFile(), before);

    h.screen().advance(5); // the HUD has gone
    const std::size_t asked = h.server().requestCount(kQuans);
    ASSERT_TRUE(pullDown());
    EXPECT_GT(h.server().requestCount(kQuans), asked);
    if (outcome == PageOutcome::Failure) {
        EXPECT_EQ(h.screen().hudText(), "网络错误,连接不到服务器");
        EXPECT_THAT(shownTexts(), ElementsAre("甲", "乙"));
        EXPECT_EQ(cacheFile(), before);
    } else {
        EXPECT_EQ(h.screen().hudText(), "");
        EXPECT_THAT(shownTexts(), IsEmpty());
        EXPECT_THAT(cacheFile(), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Bad, ClassTabBadPageTest, ::testing::ValuesIn(badReplies(false)), badReplyName);

} // namespace
