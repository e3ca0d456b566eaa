// The micro-education list (tab 2) against a fake upload API: pages, the filter, failures, relative times
// around New Year, the rows, and the row tap that opens the article page.
#include "me/KWMicEducationViewController.h"
#include "me/JTEducateViewController.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TempDir.h"

#include "platform/core/Context.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"
#include "tests/support/ListRows.h"
#include "ui/KWListTableViewController.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace platform;
using User = AppHarness::User;

// Path of the list request; the fake server's handlers, request counts and last-request lookups in
// these tests are all keyed on it, so the screen must ask exactly this path.
constexpr const char* kList = "/up/v2/GetWeiJiaoYu";

// Title, introduction and content are built from the id with fixed prefixes, so a row can be found
// on screen by "文章" plus its id and its content checked as "内容" plus its id. An empty image gives
// the row without a picture.
Json article(const std::string& id, const std::string& time, const std::string& image = "") {
    return {{"id", id},          {"title", "文章" + id},        {"time", time},
            {"imageurl", image}, {"introduction", "简介" + id}, {"content", "内容" + id}};
}

// Builds the reply shape the screen takes as success: "state" as the string "1" plus a "list"
// array. The articles keep their argument order, so ids() expectations follow the order written
// here.
Json page(std::initializer_list<Json> articles) {
    Json list = Json::array();
    for (const auto& a : articles)
        list.push_back(a);
    return {{"state", "1"}, {"list", list}};
}

// Each test runs logged in as a student; the micro-education list is the root of tab 2.
class MicEducationTest : public ::testing::Test {
protected:
    // ASSERT in SetUp ends the test when login fails, so the test bodies can assume the tabs
    // exist.
    void SetUp() override { ASSERT_TRUE(h.loginAs(User::Student)); }

    // Looks the tab root up on every call instead of keeping it, and returns null when that root
    // is not this screen; answered() checks for that null.
    static std::shared_ptr<KWMicEducationViewController> edu() {
        return std::dynamic_pointer_cast<KWMicEducationViewController>(AppHarness::tabRoot(2));
    }
    // Serves the app until `n` list requests have come and every reply has been handled.
    bool answered(std::size_t n) {
        // Both conditions are needed: the count alone is reached as soon as the request is sent,
        // before its reply is applied, and the waiting flag alone can be false before the request
        // has gone out.
        return h.app().runUntil([&] {
            auto screen = edu();
            return h.server().requestCount(kList) >= n && screen && !screen->isWaitingForReplies();
        });
    }
    // Opening the tab sends the first page request by itself; answered(1) waits for that reply to
    // be handled.
    bool openTab() { return h.screen().tapTab(2) && answered(1); }
    // Reads the screen's stored articles rather than the table's cells, so the order is the
    // screen's own.
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& a : edu()->allDatas())
            out.push_back(json::text(a, "id"));
        return out;
    }
    // Gives empty Fields when nothing was sent yet, so a comparison fails instead of dereferencing
    // null. The fields compare as an ordered list: as the full expectations below show, index 2 is
    // "Time" and back() is "flag".
    FakeServer::Fields lastForm() {
        auto sent = h.server().lastRequest(kList);
        return sent ? sent->form : FakeServer::Fields{};
    }
    // Returns "" when the header is missing, has no subviews, or its first subview is not a Label,
    // so a missing header compares as an empty string.
    std::string header(int section) const {
        auto view = edu()->pTableView()->headerViewForSection(section);
        if (!view || view->subviews().empty())
            return "";
        auto label = std::dynamic_pointer_cast<Label>(view->subviews().front());
        return label ? label->text() : "";
    }
    // True while either pull control still spins; each test expects false after a reply so that no
    // control is left spinning.
    bool refreshing() const { return edu()->refreshHeader()->isRefreshing() || edu()->refreshFooter()->isRefreshing(); }

    AppHarness h;
};

// The first page sends "Time" "0"; a next page sends the time of the last article shown.
TEST_F(MicEducationTest, PagesFollowTheLastArticleShown) {
    // Any "Time" other than "0" gets article 7, so the ids show which page was served.
    h.server().on(kList, [](const FakeServer::Request& r) {
        if (r.field("Time") == "0")
            return FakeServer::json(page({article("9", "2025-12-06 10:00:00"), article("8", "2025-12-05 10:00:00")}));
        return FakeServer::json(page({article("7", "2025-12-04 10:00:00")}));
    });
    ASSERT_TRUE(openTab()) << h.screen().lastError();
    // The Fields compare in order, so this expectation also fixes the order of the form fields.
    EXPECT_EQ(lastForm(), (FakeServer::Fields{{"schoolid", AppHarness::kStudentAccount},
                                              {"usertype", "1"},
                                              {"Time", "0"},
                                              {"Sign", "1"},
                                              {"flag", "0"}}));
    EXPECT_EQ(ids(), (std::vector<std::string>{"9", "8"}));
    // One section per article: two articles give two sections.
    EXPECT_EQ(edu()->pTableView()->numberOfSections(), 2);
    EXPECT_TRUE(h.screen().isShowing("文章9"));
    EXPECT_FALSE(refreshing());

    ASSERT_TRUE(h.screen().pull("文章8", ScrollEdge::Bottom)) << h.screen().lastError();
    ASSERT_TRUE(answered(2));
    // Article 8 is the last one shown, so its time becomes "Time" for the next page.
    EXPECT_EQ(lastForm(), (FakeServer::Fields{{"schoolid", AppHarness::kStudentAccount},
                                              {"usertype", "1"},
                                              {"Time", "2025-12-05 10:00:00"},
                                              {"Sign", "1"},
                                              {"flag", "0"}}));
    // The next page is appended after the articles already shown.
    EXPECT_EQ(ids(), (std::vector<std::string>{"9", "8", "7"}));
    EXPECT_FALSE(refreshing());

    // A pull-down brings the first page back in place of the three.
    ASSERT_TRUE(h.screen().pull("文章9", ScrollEdge::Top));
    ASSERT_TRUE(answered(3));
    // Index 2 is "Time"; "0" means the pull-down asked for the first page again.
    EXPECT_EQ(lastForm()[2].second, "0");
    EXPECT_EQ(ids(), (std::vector<std::string>{"9", "8"}));
}

// With no articles there is no last time to page from, so a pull at the bottom sends nothing.
TEST_F(MicEducationTest, AnEmptyListAsksForNoNextPage) {
    h.server().on(kList, FakeServer::json({{"state", "1"}, {"list", Json::array()}}));
    ASSERT_TRUE(openTab());
    EXPECT_EQ(edu()->pTableView()->numberOfSections(), 0);
    // Pulls on the table itself, since there is no row on screen to pull.
    ASSERT_TRUE(edu()->pTableView()->simulatePull(ScrollEdge::Bottom));
    // Runs until idle instead of calling answered(): no second request is expected, so answered(2)
    // could never be met.
    h.screen().runUntilIdle();
    EXPECT_EQ(h.server().requestCount(kList), 1u);
    EXPECT_FALSE(refreshing());
}

TEST_F(MicEducationTest, TheFilterAsksForTheOtherSchoolSetOnlyWhenItChanges) {
    // Flag "1" answers with article 5 and anything else with article 6, so the ids show which
    // filter the page was served under.
    h.server().on(kList, [](const FakeServer::Request& r) {
        return FakeServer::json(r.field("flag") == "1" ? page({article("5", "2025-12-06 09:00:00")})
                                                       : page({article("6", "2025-12-06 10:00:00")}));
    });
    ASSERT_TRUE(openTab());
    auto list = edu()->listView();
    // The drop-down stays hidden until the title is tapped.
    EXPECT_TRUE(list->isHidden());

    ASSERT_TRUE(h.screen().tap("微教育"));
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->mutabaleArray(), (std::vector<std::string>{"查看全部", "只看本校"}));
    // The drop-down sits kDropDownLift above the list's top, kTop.
    EXPECT_EQ(list->frame().y(), KWListTableViewController::kTop - KWMicEducationViewController::kDropDownLift);
    // The title again only closes it.
    ASSERT_TRUE(h.screen().tap("微教育"));
    EXPECT_TRUE(list->isHidden());
    // Opening and closing the drop-down sends no request.
    EXPECT_EQ(h.server().requestCount(kList), 1u);

    ASSERT_TRUE(h.screen().tap("微教育"));
    ASSERT_TRUE(h.screen().tap("只看本校")) << h.screen().lastError();
    EXPECT_TRUE(list->isHidden());
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(lastForm().back(), (std::pair<std::string, std::string>{"flag", "1"}));
    // Index 2 is "Time"; a changed filter starts again from the first page.
    EXPECT_EQ(lastForm()[2].second, "0") << "a new first page";
    EXPECT_EQ(ids(), (std::vector<std::string>{"5"}));

    // The filter in force: the drop-down closes, nothing is asked.
    ASSERT_TRUE(h.screen().tap("微教育"));
    // Chooses the filter already in force.
    ASSERT_TRUE(h.screen().tap("只看本校"));
    h.screen().runUntilIdle();
    EXPECT_TRUE(list->isHidden());
    // Still two requests: choosing the current filter only closes the drop-down.
    EXPECT_EQ(h.server().requestCount(kList), 2u);

    // Beside the table closes it too.
    ASSERT_TRUE(h.screen().tap("微教育"));
    // A tap on the drop-down view itself, not on one of its rows.
    ASSERT_TRUE(h.screen().tap(std::static_pointer_cast<View>(list)));
    EXPECT_TRUE(list->isHidden());

    ASSERT_TRUE(h.screen().tap("微教育"));
    ASSERT_TRUE(h.screen().tap("查看全部"));
    ASSERT_TRUE(answered(3));
    // Going back to "查看全部" sends flag "0".
    EXPECT_EQ(lastForm().back().second, "0");
    EXPECT_EQ(ids(), (std::vector<std::string>{"6"}));
}

// A first page of the old filter that comes after the new filter's is dropped, and so is a next page of
// the old filter: the articles of two filters never mix, and no control keeps spinning.
TEST_F(MicEducationTest, ALatePageOfTheOldFilterIsDropped) {
    // The first page of "all" comes late; everything of "own school" at once.
    h.server().on(kList, [](const FakeServer::Request& r) {
        // Own-school pages come back at once; "all" pages come 0.3 s late, so the first "all" page
        // arrives after the switch.
        if (r.field("flag") == "1")
            return FakeServer::json(page({article("1", "2025-12-06 09:00:00")}));
        return FakeServer::delayed(0.3, FakeServer::json(page({article("2", "2025-12-06 10:00:00")})));
    });
    ASSERT_TRUE(h.screen().tapTab(2));
    // Waits only until the request is sent, so its delayed reply is still pending when the filter
    // changes.
    ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kList) == 1; }));
    // The header is spinning, so the filter is changed while the first load is in flight.
    ASSERT_TRUE(edu()->refreshHeader()->isRefreshing());
    ASSERT_TRUE(h.screen().tap("微教育"));
    ASSERT_TRUE(h.screen().tap("只看本校"));
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(lastForm().back().second, "1") << "the header was refreshing, and the new filter still asked";
    EXPECT_EQ(ids(), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(refreshing());
    // The dropped page shows no HUD.
    EXPECT_EQ(h.screen().hudText(), "");

    // A next page of "own school" comes late, after the switch back to "all".
    h.server().on(kList, [](const FakeServer::Request& r) {
        if (r.field("flag") == "1")
            return FakeServer::delayed(0.3, FakeServer::json(page({article("0", "2025-12-01 09:00:00")})));
        return FakeServer::json(page({article("2", "2025-12-06 10:00:00")}));
    });
    // A bottom pull under flag "1" sends the third request, the own-school next page.
    ASSERT_TRUE(h.screen().pull("文章1", ScrollEdge::Bottom));
    // Waits only until it is sent, so that page is still pending when the filter is switched back.
    ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kList) == 3; }));
    ASSERT_TRUE(h.screen().tap("微教育"));
    ASSERT_TRUE(h.screen().tap("查看全部"));
    // The fourth request is the "all" first page. Only article 2 is shown; article 0 from the late
    // page is never appended.
    ASSERT_TRUE(answered(4));
    EXPECT_EQ(ids(), (std::vector<std::string>{"2"}));
    EXPECT_FALSE(refreshing());
}

TEST_F(MicEducationTest, FailuresLeaveTheListAsItWas) {
    h.server().on(kList, FakeServer::json(page({article("3", "2025-12-06 10:00:00")})));
    ASSERT_TRUE(openTab());
    // Each case gives the reply, the edge pulled (Top asks for the first page, Bottom for the next
    // one), the HUD text expected and the ids left afterwards.
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        ScrollEdge pull;
        const char* hud;
        std::vector<std::string> ids;
    } cases[] = {
        {"refused first page", FakeServer::json({{"state", "0"}}), ScrollEdge::Top, "获取信息失败", {"3"}},
        {"state as a number", FakeServer::json({{"state", 1}, {"list", Json::array()}}), ScrollEdge::Bottom, "", {"3"}},
        {"not JSON", FakeServer::fault(FakeServer::Fault::NotJson), ScrollEdge::Bottom, "获取信息失败", {"3"}},
        {"server error page",
         FakeServer::fault(FakeServer::Fault::Http500NotJson),
         ScrollEdge::Top,
         "获取信息失败",
         {"3"}},
        {"dropped connection",
         FakeServer::fault(FakeServer::Fault::DropConnection),
         ScrollEdge::Top,
         "网络错误,连接不到服务器",
         {"3"}},
        // Last: it empties the list.
        {"first page without a list", FakeServer::json({{"state", "1"}}), ScrollEdge::Top, "", {}},
    };
    // The cases share one screen, so each starts from the list the previous case left.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.server().on(kList, c.reply);
        // Counts requests before the pull so that answered() waits for this case's reply only.
        const std::size_t before = h.server().requestCount(kList);
        ASSERT_TRUE(edu()->pTableView()->simulatePull(c.pull));
        ASSERT_TRUE(answered(before + 1));
        EXPECT_EQ(h.screen().hudText(), c.hud);
        EXPECT_EQ(ids(), c.ids);
        EXPECT_FALSE(refreshing());
        h.screen().advance(2); // the HUD goes
    }
}

// Times are China time read with the calendar year, shown against the clock around New Year; the dates
// three days back and more in the device's time zone (UTC here).
TEST_F(MicEducationTest, RelativeTimesAroundNewYear) {
    // The device zone is UTC in this test, which fixes the clock times shown for older articles.
    ScopedTimeZone zone("UTC");
    // 2027-01-01 00:30:00 in China.
    h.app().clock().set(1'798'734'600.0);
    // The article times are China time against the clock set above; the comments give each
    // article's age.
    h.server().on(kList, FakeServer::json(page({
                             article("1", "2027-01-01 00:29:01"), // 59 s
                             article("2", "2027-01-01 00:10:00"), // 20 min, the new year
                             article("3", "2026-12-31 23:30:00"), // 60 min, the old year
                             article("4", "2026-12-31 00:30:01"), // 23 h 59 min 59 s
                             article("5", "2026-12-29 00:30:01"), // 71 h 59 min 59 s
                             article("6", "2026-12-29 00:30:00"), // 72 h
                             article("7", "2027-01-01 08:00:00"), // in the future
                             article("8", "2026-13-01 00:00:00"), // no such date
                         })));
    ASSERT_TRUE(openTab());
    // The ages are cut down, not rounded: 59 s is "刚刚", exactly 60 min is "1小时前", 23 h 59 min 59 s
    // is "23小时前" and 71 h 59 min 59 s is "2天前". From 72 h the date is shown in UTC, eight hours
    // behind China, so 00:30 China time shows as 16:30 the day before. A future time reads "刚刚".
    const std::vector<std::string> expected = {"刚刚",  "20分前",       "1小时前", "23小时前",
                                               "2天前", "12月28 16:30", "刚刚",    "01月01 00:00"};
    // ASSERT, so that the loop below never asks for a section the table lacks.
    ASSERT_EQ(edu()->pTableView()->numberOfSections(), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(header(int(i)), expected[i]) << "article " << i + 1;
    // The month and day under each title are the text's own.
    EXPECT_TRUE(h.screen().isShowing("01-01"));
}

// The row with a picture is 365 high with its introduction at y 270; the row without is 155 high
// with it at y 60. Both differ by the same 210.
TEST_F(MicEducationTest, RowsWithAndWithoutAPictureAndTheNewestArticleKept) {
    h.server().on(kList, FakeServer::json(page({
                             article("1", "2025-12-06 10:00:00", "http://127.0.0.1:9/p/1.png"),
                             article("2", "2025-12-05 10:00:00"),
                         })));
    ASSERT_TRUE(openTab());
    auto table = edu()->pTableView();
    struct Row {
        double height;
        double introductionY;
    } rows[] = {{365, 270}, {155, 60}};
    for (int section = 0; section < 2; ++section) {
        SCOPED_TRACE(section);
        EXPECT_EQ(table->rectForRowAtIndexPath({section, 0}).height(), rows[section].height);
        // Scrolls the row on screen so that its cell and subviews are built.
        auto cell = scrollToCell(*table, {section, 0});
        ASSERT_TRUE(cell);
        std::shared_ptr<View> introduction, more, arrow;
        for (const auto& v : cell->contentView()->subviews()) {
            auto label = std::dynamic_pointer_cast<Label>(v);
            if (label && label->text() == "简介" + std::to_string(section + 1))
                introduction = v;
            else if (label && label->text() == "阅读全文")
                more = v;
            else if (v->className() == "ImageView" && v->frame().x() == 270)
                arrow = v;
        }
        ASSERT_TRUE(introduction && more && arrow);
        EXPECT_EQ(introduction->frame().y(), rows[section].introductionY);
        // "阅读全文" sits 60 below the introduction, and the arrow on the same line.
        EXPECT_EQ(more->frame().y(), rows[section].introductionY + 60);
        EXPECT_EQ(arrow->frame().y(), more->frame().y());
    }
    // The screen writes the first, newest article to wjy.plist in the sandbox documents; reading
    // it back checks its id and content.
    const auto kept = PlistFile(h.app().context().sandbox().documents() / "wjy.plist").read();
    ASSERT_TRUE(kept);
    EXPECT_EQ(json::text(*kept, "id"), "1");
    EXPECT_EQ(json::text(*kept, "content"), "内容1");
}

// Tapping the title pushes the article page with that article's title, image, content and id.
TEST_F(MicEducationTest, ARowOpensItsArticle) {
    h.server().on(kList, FakeServer::json(page({article("25", "2025-12-06 10:00:00", "http://127.0.0.1:9/p/25.png")})));
    ASSERT_TRUE(openTab());
    ASSERT_TRUE(h.screen().tap("文章25"));
    auto nav = edu()->navigationController();
    auto shown = std::dynamic_pointer_cast<JTEducateViewController>(nav->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title(), "详情");
    EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
    EXPECT_EQ(shown->eduTitle(), "文章25");
    EXPECT_EQ(shown->eduImage(), "http://127.0.0.1:9/p/25.png");
    EXPECT_EQ(shown->eduContent(), "内容25");
    EXPECT_EQ(shown->eId(), "25");
    // One load only: the detail address is the server base, then "/v2/", the id and
    // "/GetWJYDetail".
    EXPECT_EQ(shown->webView()->loads(), (std::vector<std::string>{h.server().base() + "/v2/25/GetWJYDetail"}));
}

} // namespace
