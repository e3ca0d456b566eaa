// The teacher home page against the fake servers: its list by day, delete and like by the tapped entry's id
// while the list reloads, the daily sign-in through the server, the edition poll on the manual clock, the
// rows it opens and the sheets.
#include "me/PomavTaskClassViewController.h"
#include "platform/core/Config.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "services/KWSettingsKeys.h"
#include "tests/me/HomePage.h"

#include <gmock/gmock.h>

#include <ostream>

namespace {

using platform::Json;
using platform::ScrollEdge;
using ::testing::ElementsAre;
using Rows = std::vector<std::vector<std::string>>;

// The teacher's login reply with these members of "myinfo" changed.
Json teacherWith(const Json& myinfo) {
    // Starts from the harness's full teacher login reply and overwrites only the keys named in
    // myinfo, so every other member keeps its usual value; a null value is written as null rather
    // than removing the key.
    Json reply = AppHarness::teacherReply();
    for (auto it = myinfo.begin(); it != myinfo.end(); ++it)
        reply["myinfo"][it.key()] = it.value();
    return reply;
}

// --- the list ---

TEST_F(HomePage, AsksTheLegacyApiForTheClassesAndGroupsEntriesByDay) {
    // Two entries fall on 2015-03-02 and one on 2015-03-01. Only the third overrides userid with
    // "9", and the row heights checked below show that makes it not the teacher's own.
    ASSERT_TRUE(
        open(quans(Json::array({entry("3", "2015-03-02 17:00:00", "甲"), entry("2", "2015-03-02 08:00:00", "乙"),
                                entry("1", "2015-03-01 09:00:00", "丙", {{"userid", "9"}})}))));
    // lastRequest can come back empty, so the assert guards the dereference on the next line.
    auto sent = h.server().lastRequest(kQuans);
    ASSERT_TRUE(sent);
    // GradeClass joins the teacher's class codes with commas, and time "0" asks for the first
    // page; later pages send the last entry's time instead.
    EXPECT_EQ(
        sent->form,
        (FakeServer::Fields{
            {"UserID", AppHarness::kTeacherAccount}, {"GradeClass", "2014001,2014002"}, {"time", "0"}, {"Sign", "1"}}));
    // The feed goes to kQuans, so the main API sees exactly one GetQuans request.
    EXPECT_EQ(h.server().requestCount("/v2/GetQuans"), 1u) << "only the class tab's own feed on the main API";
    // The edition poll and the version check, whole and in order.
    EXPECT_EQ(h.server().lastRequest(kEditions)->form,
              (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount}, {"Sign", "1"}}));
    const auto& config = platform::Context::current().config();
    // The version check sends Device "2" together with the bundle version and identifier read from
    // the running app's config, so the expectation follows whatever the build configures.
    EXPECT_EQ(h.server().lastRequest("/v2/Update")->form,
              (FakeServer::Fields{{"Device", "2"},
                                  {"Ver", config.string("bundleVersion")},
                                  {"AppID", config.string("bundleIdentifier")}}));
    // Each inner vector is one section of titles in reply order. Entries 3 and 2 share 2015-03-02
    // and form section 0, and entry 1 on 2015-03-01 forms section 1.
    EXPECT_EQ(shown(), (Rows{{"甲", "乙"}, {"丙"}}));
    // Only the first row of a day shows the date.
    EXPECT_FALSE(row(0, 0)->lbl_day()->isHidden());
    EXPECT_TRUE(row(0, 1)->lbl_day()->isHidden());
    EXPECT_TRUE(row(0, 1)->lbl_month()->isHidden());
    EXPECT_FALSE(row(1, 0)->lbl_day()->isHidden());
    // Day and month come from the written time "2015-03-01 09:00:00": "01" is the day part, and
    // "03" from the month part gains the month suffix.
    EXPECT_EQ(row(1, 0)->lbl_day()->text(), "01");
    EXPECT_EQ(row(1, 0)->lbl_month()->text(), "03月");
    // The teacher's own entries get the taller row.
    auto table = page()->tableList();
    // Row (0,0) is one of the teacher's own entries and row (1,0) is the entry with userid 9, so
    // the two heights must differ.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), KWHomePageViewController::kOwnRowHeight);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).height(), KWHomePageViewController::kRowHeight);
}

// Days are told apart by the calendar date as written, across a New Year too; a next page that begins on
// the last day shown continues its section.
TEST_F(HomePage, DaysFollowTheCalendarYearAndANextPageContinuesTheLastDay) {
    ASSERT_TRUE(
        open(quans(Json::array({entry("4", "2026-01-01 08:00:00", "元旦"), entry("3", "2025-12-31 23:00:00", "除夕"),
                                entry("2", "2024-12-30 10:00:00", "去年")}))));
    // Prepares the reply to the next-page request whose time is the last entry shown, so it is
    // ready when the pull-up below asks.
    answerPage("2024-12-30 10:00:00", quans(Json::array({entry("1", "2024-12-30 08:00:00", "同一天"),
                                                         entry("0", "2025-12-30 08:00:00", "另一年")})));
    // 2025-12-31 and 2026-01-01 are separate days although the year changes between them, and each
    // entry is alone in its section.
    EXPECT_EQ(shown(), (Rows{{"元旦"}, {"除夕"}, {"去年"}}));
    EXPECT_EQ(row(0, 0)->lbl_month()->text(), "01月");
    EXPECT_EQ(row(1, 0)->lbl_day()->text(), "31");

    // Waits for the third request on the feed path, the one the pull-up sends, and for the page to
    // settle.
    ASSERT_TRUE(page()->tableList()->simulatePull(ScrollEdge::Bottom));
    ASSERT_TRUE(arrived(kQuans, 3) && settled());
    // "同一天" shares 2024-12-30 with the last section and joins it. "另一年" has the same month and day
    // but year 2025, so it opens a new section.
    EXPECT_EQ(shown(), (Rows{{"元旦"}, {"除夕"}, {"去年", "同一天"}, {"另一年"}}));
}

// Times too short to hold a date never break the row or the grouping: each such entry is a day of its own.
TEST_F(HomePage, ShortOrBrokenTimesShowWithoutADate) {
    // Each time is shorter than a full date: empty, year only, year and month, a one-digit day,
    // and a lone dash.
    ASSERT_TRUE(open(quans(Json::array({entry("1", "", "无"), entry("2", "2015", "年"), entry("3", "2015-03", "月"),
                                        entry("4", "2015-03-0", "零"), entry("5", "-", "杠")}))));
    // None of these can be matched to another, so each of the five entries gets a section of its
    // own, in reply order.
    EXPECT_EQ(shown(), (Rows{{"无"}, {"年"}, {"月"}, {"零"}, {"杠"}}));
    EXPECT_EQ(row(0, 0)->lbl_day()->text(), "");
    // "2015-03" still holds a whole month part, so the month label shows even though no day can be
    // read.
    EXPECT_EQ(row(2, 0)->lbl_month()->text(), "03月");
}

// The pages are read as the JSON wrapper reads them: a reply that is not JSON, or an HTTP error, fails like
// a dropped connection, on the first page and on the next alike.
TEST_F(HomePage, AFailedPageSaysSoAndKeepsTheList) {
    struct Case {
        const char* name;
        FakeServer::Reply reply;
    };
    // The last two cases carry a valid feed body. The HTTP status and the content type alone make
    // them fail, exactly like the dropped connection.
    const Case cases[] = {
        {"dropped", FakeServer::fault(FakeServer::Fault::DropConnection)},
        {"not JSON", FakeServer::text("<html>", "text/html")},
        {"empty body", FakeServer::text("", "text/html")},
        {"HTTP 500", FakeServer::json(quans(Json::array()), 500)},
        {"plain text", FakeServer::text(quans(Json::array()).dump(), "text/plain")},
    };
    ASSERT_TRUE(open(quans(Json::array({entry("1", "2015-03-01 09:00:00", "留下")}))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each reply is tried once as a pull-down (time "0") and once as a pull-up from the only
        // entry's time, so both the first page and the next page are covered.
        for (const char* time : {"0", "2015-03-01 09:00:00"}) {
            SCOPED_TRACE(time);
            // Pulls at the given edge and answers the feed request for that time with this case's
            // reply.
            ASSERT_TRUE(pullAnswered(time == std::string("0") ? ScrollEdge::Top : ScrollEdge::Bottom, time, c.reply));
            EXPECT_EQ(h.screen().hudText(), "网络错误,连接不到服务器");
            // The list is checked only after the pull ends, since that is when the table reloads.
            ASSERT_TRUE(endPull());
            EXPECT_EQ(shown(), (Rows{{"留下"}}));
            // Without this the next round's HUD check could still read the previous round's text.
            h.screen().advance(3); // the HUD goes
        }
    }
}

// Even an empty first page gives one section with one row, sized by kNoContentRowHeight and
// carrying the no-content picture exactly once.
TEST_F(HomePage, AnEmptyListShowsItsOnePointRow) {
    ASSERT_TRUE(open(quans(Json::array())));
    auto table = page()->tableList();
    ASSERT_EQ(table->numberOfSections(), 1);
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), KWHomePageViewController::kNoContentRowHeight);
    EXPECT_EQ(h.screen().findAllByPicture(KWHomePageViewController::kNoContentPicture).size(), 1u);
}

// --- delete and like act on the entry tapped, wherever a reload puts it ---

TEST_F(HomePage, DeleteRemovesTheTappedEntryEvenAfterAReloadMovedIt) {
    ASSERT_TRUE(
        open(quans(Json::array({entry("1", "2015-03-02 10:00:00", "一"), entry("2", "2015-03-02 09:00:00", "二"),
                                entry("3", "2015-03-01 09:00:00", "三")}))));
    // A reload on its way while the person deletes the second entry.
    hold("quans");
    ASSERT_TRUE(page()->tableList()->simulatePull(ScrollEdge::Top));
    ASSERT_TRUE(arrived(kQuans, 3));
    // Row (0,1) holds the entry with id 2.
    ASSERT_TRUE(tapDelete(0, 1));
    EXPECT_EQ(h.screen().alertText(), "是否删除通知");
    hold("delete");
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(arrived(kDelete, 1));
    // The delete names the entry by its id, "2", not by its row; that is what lets it survive the
    // reload that moves the entry.
    EXPECT_EQ(h.server().lastRequest(kDelete)->form,
              (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount}, {"ID", "2"}, {"Sign", "1"}}));
    EXPECT_EQ(h.screen().hudText(), "正在删除");

    // The reload comes first and puts a new entry on top: the tapped entry is one row further down.
    answerPage("0",
               quans(Json::array({entry("0", "2015-03-02 11:00:00", "新"), entry("1", "2015-03-02 10:00:00", "一"),
                                  entry("2", "2015-03-02 09:00:00", "二"), entry("3", "2015-03-01 09:00:00", "三")})));
    release("quans");
    // Waits until the reload has landed and section 0 has three rows before letting the delete's
    // reply through, so the entry with id 2 now sits at row 2.
    ASSERT_TRUE(h.app().runUntil([&] { return page()->testInfoArray().rowCount(0) == 3; }));
    release("delete");
    ASSERT_TRUE(settled());
    // "二" is gone although it sat at row 2 by then, and "一", now at the row that was tapped,
    // stays.
    EXPECT_EQ(shown(), (Rows{{"新", "一"}, {"三"}}));
    EXPECT_EQ(h.screen().hudText(), "删除成功");
    // The success HUD clears after exactly kDeletedHUDSeconds.
    h.screen().advance(KWHomePageViewController::kDeletedHUDSeconds);
    EXPECT_EQ(h.screen().hudText(), "");
}

// Deleting the only entry of a day leaves its section; a pull-up then asks for the first page again, which
// replaces the list. Once the last day holds an entry again, pulling up pages on from it.
TEST_F(HomePage, DeletingTheLastDaysOnlyEntryKeepsItsSectionAndAPullUpReloadsTheFirstPage) {
    ASSERT_TRUE(
        open(quans(Json::array({entry("1", "2015-03-02 10:00:00", "一"), entry("2", "2015-03-01 09:00:00", "二")}))));
    ASSERT_TRUE(tapDelete(1, 0));
    ASSERT_TRUE(h.screen().tapAlertButton("确定"));
    ASSERT_TRUE(arrived(kDelete, 1) && settled());
    // Deleting the only entry of 2015-03-01 keeps its section, now empty, instead of dropping it.
    EXPECT_EQ(shown(), (Rows{{"一"}, {}}));
    h.screen().advance(KWHomePageViewController::kDeletedHUDSeconds);

    answerPage("0",
               quans(Json::array({entry("0", "2015-03-03 08:00:00", "新"), entry("1", "2015-03-02 10:00:00", "一")})));
    // The last section is empty, so there is no last entry to page from. The pull-up asks for time
    // "0" (checked below), and the reply replaces the whole list, empty section included.
    ASSERT_TRUE(page()->tableList()->simulatePull(ScrollEdge::Bottom));
    ASSERT_TRUE(arrived(kQuans, 3) && settled());
    EXPECT_EQ(
        h.server().lastRequest(kQuans)->form,
        (FakeServer::Fields{
            {"UserID", AppHarness::kTeacherAccount}, {"GradeClass", "2014001,2014002"}, {"time", "0"}, {"Sign", "1"}}));
    EXPECT_EQ(shown(), (Rows{{"新"}, {"一"}}));
    // Lets the refresh time of this pull run out before the next pull-up.
    h.screen().advance(KWHomePageViewController::kRefreshSeconds);

    ASSERT_TRUE(page()->tableList()->simulatePull(ScrollEdge::Bottom));
    ASSERT_TRUE(arrived(kQuans, 4) && settled());
    // The last day now holds "一" again, so the pull-up pages on from that entry's time.
    EXPECT_EQ(h.server().lastRequest(kQuans)->field("time"), "2015-03-02 10:00:00");
}

// A first page that is refused still takes the place of the list (with what it holds); the table shows it
// when the pull ends.
TEST_F(HomePage, ARefusedFirstPageReplacesTheListWithWhatItHolds) {
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        Rows shown;
    };
    // State "0" marks a refused page. With entries, its list still replaces the old one. Without a
    // usable list, the table shows the single "?" row and not the old entry.
    const Case cases[] = {
        {"refused with entries",
         FakeServer::json({{"state", "0"}, {"quans", Json::array({entry("7", "2015-03-05 10:00:00", "拒")})}}),
         Rows{{"拒"}}},
        {"refused without a list", FakeServer::json({{"state", "0"}}), Rows{{"?"}}},
        {"JSON that is no object", FakeServer::json(Json::array({1, 2})), Rows{{"?"}}},
    };
    ASSERT_TRUE(open(quans(Json::array({entry("1", "2015-03-02 10:00:00", "一")}))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pullAnswered(ScrollEdge::Top, "0", c.reply));
        ASSERT_TRUE(endPull());
        EXPECT_EQ(shown(), c.shown);
        // A refusal shows no HUD, unlike the transport failures, which show the network error.
        EXPECT_EQ(h.screen().hudText(), "") << "nothing is said";
    }
}

// A next page that is refused still adds what it holds to the list; the table shows it when the pull-up
// ends. A refused page that holds no list adds nothing.
TEST_F(HomePage, ARefusedNextPageAddsWhatItHoldsAtThePullsReload) {
    ASSERT_TRUE(
        open(quans(Json::array({entry("5", "2015-03-02 12:00:00", "五"), entry("4", "2015-03-02 11:00:00", "四"),
                                entry("3", "2015-03-02 10:00:00", "三"), entry("2", "2015-03-01 09:00:00", "二"),
                                entry("1", "2015-03-01 08:00:00", "一")}))));
    // The list as it stands before every case. The first two cases leave it unchanged, so each
    // round pages from the same last entry.
    const Rows five{{"五", "四", "三"}, {"二", "一"}};
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        Rows shown;
    };
    // In the third case "零" on 2015-03-01 joins the last day's section, and "前" on 2015-02-28
    // opens a new one.
    const Case cases[] = {
        {"refused without a list", FakeServer::json({{"state", "0"}}), five},
        {"JSON that is no object", FakeServer::json(Json::array({1, 2})), five},
        {"refused with entries",
         FakeServer::json({{"state", "0"},
                           {"quans", Json::array({entry("0", "2015-03-01 07:00:00", "零"),
                                                  entry("-1", "2015-02-28 10:00:00", "前")})}}),
         Rows{{"五", "四", "三"}, {"二", "一", "零"}, {"前"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pullAnswered(ScrollEdge::Bottom, "2015-03-01 08:00:00", c.reply));
        EXPECT_EQ(h.server().lastRequest(kQuans)->field("time"), "2015-03-01 08:00:00");
        // The added entries stay out of the table until the pull-up ends.
        EXPECT_EQ(shown(), five) << "not before the pull-up ends";
        ASSERT_TRUE(endPull());
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(h.screen().hudText(), "") << "nothing is said";
    }
}

TEST_F(HomePage, ARefusedOrFailedDeleteKeepsTheEntry) {
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        const char* hud;
    };
    // A refusal, whether state is the string "0" or the number 2, is silent. Only transport
    // failures and an HTTP 500 show the network HUD, and the entry stays in every case.
    const Case cases[] = {
        {"refused", FakeServer::json({{"state", "0"}}), ""},
        {"state as number 2", FakeServer::json({{"state", 2}}), ""},
        {"not JSON", FakeServer::text("<html>", "text/html"), "网络错误,连接不到服务器"},
        {"HTTP 500", FakeServer::json({{"state", "1"}}, 500), "网络错误,连接不到服务器"},
        {"dropped", FakeServer::fault(FakeServer::Fault::DropConnection), "网络错误,连接不到服务器"},
    };
    ASSERT_TRUE(open(quans(Json::array({entry("1", "2015-03-02 10:00:00", "一")}))));
    // Counts the delete requests across rounds, so each round waits for its own request rather
    // than an earlier one.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is set before the tap so that it is ready when the delete goes out.
        answerDelete(c.reply);
        ASSERT_TRUE(tapDelete(0, 0));
        ASSERT_TRUE(h.screen().tapAlertButton("确定"));
        ASSERT_TRUE(arrived(kDelete, ++sent) && settled());
        EXPECT_EQ(h.screen().hudText(), c.hud);
        EXPECT_EQ(shown(), (Rows{{"一"}}));
        h.screen().advance(3);
    }
}

TEST_F(HomePage, CancellingTheQuestionSendsNothing) {
    ASSERT_TRUE(open(quans(Json::array({entry("1", "2015-03-02 10:00:00", "一")}))));
    ASSERT_TRUE(tapDelete(0, 0));
    ASSERT_TRUE(h.screen().tapAlertButton("取消"));
    // Gives any request the page might send time to arrive before counting, so a count of zero
    // means none was sent.
    h.screen().runUntilIdle();
    EXPECT_EQ(h.server().requestCount(kDelete), 0u);
}

TEST_F(HomePage, ALikeUpdatesTheTappedEntryEvenAfterAReloadMovedIt) {
    ASSERT_TRUE(
        open(quans(Json::array({entry("1", "2015-03-02 10:00:00", "一"), entry("2", "2015-03-02 09:00:00", "二")}))));
    // Holds the like's reply so that a reload can land before it comes back.
    hold("like");
    ASSERT_TRUE(tapLike(0, 1));
    ASSERT_TRUE(arrived(kLike, 1));
    // RelationID is the tapped entry's id. OPT "1" asks for a like because the entry's support was
    // "0" at the tap.
    EXPECT_EQ(
        h.server().lastRequest(kLike)->form,
        (FakeServer::Fields{
            {"UserID", AppHarness::kTeacherAccount}, {"Type", "1"}, {"RelationID", "2"}, {"OPT", "1"}, {"Sign", "1"}}));
    answerPage("0", quans(Json::array({entry("0", "2015-03-02 11:00:00", "新"), entry("1", "2015-03-02 10:00:00", "一"),
                                       entry("2", "2015-03-02 09:00:00", "二")})));
    ASSERT_TRUE(page()->tableList()->simulatePull(ScrollEdge::Top));
    ASSERT_TRUE(arrived(kQuans, 3));
    // The reload puts "新" on top, so the liked entry with id 2 moves from row 1 to row 2 before
    // the reply is released.
    ASSERT_TRUE(h.app().runUntil([&] { return page()->testInfoArray().rowCount(0) == 3; }));
    answerLike(FakeServer::json({{"state", "1"}, {"supportnum", "1"}, {"supportlist", "王"}}));
    release("like");
    ASSERT_TRUE(settled());

    // The reply's supportnum and supportlist are written onto the entry that now sits at row 2,
    // matched by its id, and its support turns from "0" to "1".
    const Json& liked = *page()->testInfoArray().at({0, 2});
    EXPECT_EQ(liked["id"], "2");
    EXPECT_EQ(liked["support"], "1");
    EXPECT_EQ(liked["supportlist"], "王");
    EXPECT_EQ(liked["supportnum"], "1");
    EXPECT_EQ((*page()->testInfoArray().at({0, 1}))["support"], "0") << "the row the entry was on is untouched";
    // The button title and the shown users label follow the updated entry on its new row.
    EXPECT_EQ(row(0, 2)->btn_praise()->titleLabel()->text(), "已赞");
    EXPECT_FALSE(row(0, 2)->lbl_users()->isHidden());
    EXPECT_TRUE(row(0, 1)->lbl_users()->isHidden()) << "nobody likes it";
}

// A like's success turns over the "support" the entry holds when the reply comes, whatever was asked:
// here a reload showed the entry liked meanwhile, and then two quick taps both asked for a like.
TEST_F(HomePage, ALikeTurnsOverTheSupportTheEntryHoldsWhenItsReplyComes) {
    ASSERT_TRUE(open(quans(Json::array({entry("1", "2015-03-02 10:00:00", "一")}))));
    hold("like");
    ASSERT_TRUE(tapLike(0, 0));
    ASSERT_TRUE(arrived(kLike, 1));
    EXPECT_EQ(h.server().lastRequest(kLike)->field("OPT"), "1");
    // The reload shows the same entry already liked, with support "1", while the first like is
    // still held.
    answerPage("0", quans(Json::array({entry("1", "2015-03-02 10:00:00", "一", {{"support", "1"}})})));
    ASSERT_TRUE(page()->tableList()->simulatePull(ScrollEdge::Top));
    ASSERT_TRUE(h.app().runUntil([&] {
        return platform::json::text(*page()->testInfoArray().at({0, 0}), "support") == "1";
    }));
    release("like");
    ASSERT_TRUE(settled());
    // The success turns over the value held when the reply comes, "1" to "0", even though the
    // request asked for a like.
    EXPECT_EQ(platform::json::text(*page()->testInfoArray().at({0, 0}), "support"), "0");
    h.screen().advance(KWHomePageViewController::kRefreshSeconds);

    // Both taps happen while the first like is held, so each reads support before any reply has
    // arrived.
    hold("like");
    ASSERT_TRUE(tapLike(0, 0));
    ASSERT_TRUE(tapLike(0, 0));
    // Requests two and three are the two quick taps; the first like request came earlier in the
    // test.
    ASSERT_TRUE(arrived(kLike, 3));
    EXPECT_EQ(h.server().lastRequest(kLike)->field("OPT"), "1") << "the entry still held 0 at the second tap";
    release("like");
    ASSERT_TRUE(settled());
    EXPECT_EQ(platform::json::text(*page()->testInfoArray().at({0, 0}), "support"), "0") << "0 to 1, then 1 to 0";
}

// "support" says which way the like goes; a value that is neither sends no choice and changes nothing.
TEST_F(HomePage, TheLikeChoiceFollowsWhatTheEntryHolds) {
    // Each case gives the entry's support, the OPT expected in the request ("" means the field is
    // absent), and the support expected after a successful reply.
    struct Case {
        const char* support;
        const char* opt;
        const char* after;
    };
    // "0" sends 1 and becomes "1". "1" sends 2 and becomes "0". "5" sends no OPT and stays "5". An
    // empty value is treated like "0", sending 1 and becoming "1".
    const Case cases[] = {{"0", "1", "1"}, {"1", "2", "0"}, {"5", "", "5"}, {"", "1", "1"}};
    Json entries = Json::array();
    // All four entries share one time, so they form section 0 and entry i sits at row i.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        entries.push_back(
            entry(std::to_string(i), "2015-03-02 10:00:00", "条" + std::to_string(i), {{"support", cases[i].support}}));
    ASSERT_TRUE(open(quans(entries)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].support);
        ASSERT_TRUE(tapLike(0, int(i)));
        ASSERT_TRUE(arrived(kLike, i + 1) && settled());
        auto sent = h.server().lastRequest(kLike);
        // hasField tells an absent OPT from an empty one, and the expectation needs that
        // difference.
        EXPECT_EQ(sent->hasField("OPT") ? sent->field("OPT") : "", cases[i].opt);
        EXPECT_EQ(platform::json::text(*page()->testInfoArray().at({0, int(i)}), "support"), cases[i].after);
    }
}

TEST_F(HomePage, ARefusedLikeChangesNothingAndAFailedOneSaysSo) {
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        const char* hud;
    };
    // The reply's supportnum "9" must never reach the entry, not even when state is "1" inside an
    // HTTP 500, because the status decides first.
    const Case cases[] = {
        {"refused", FakeServer::json({{"state", "0"}, {"supportnum", "9"}}), ""},
        {"not JSON", FakeServer::text("<html>", "text/html"), "网络错误,连接不到服务器"},
        {"HTTP 500", FakeServer::json({{"state", "1"}, {"supportnum", "9"}}, 500), "网络错误,连接不到服务器"},
        {"dropped", FakeServer::fault(FakeServer::Fault::DropConnection), "网络错误,连接不到服务器"},
    };
    ASSERT_TRUE(open(quans(Json::array({entry("1", "2015-03-02 10:00:00", "一")}))));
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerLike(c.reply);
        ASSERT_TRUE(tapLike(0, 0));
        ASSERT_TRUE(arrived(kLike, ++sent) && settled());
        EXPECT_EQ(h.screen().hudText(), c.hud);
        // Both fields keep the values the entry was opened with, whatever the reply carried.
        EXPECT_EQ((*page()->testInfoArray().at({0, 0}))["supportnum"], "0");
        EXPECT_EQ((*page()->testInfoArray().at({0, 0}))["support"], "0");
        h.screen().advance(3);
    }
}

// --- the sign-in goes through the server ---

struct SignInCase {
    const char* name;
    Json reply; // null: the connection drops
    // Whether the points gain, the plus label and the disabled button are expected.
    bool signedIn;
    // The HUD text expected once the sign-in reply has settled; empty means no HUD.
    const char* hud;
};
// Printed as its name, so the test's name reads the same in every build.
void PrintTo(const SignInCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the page fixture with gtest's parameter interface, so each SignInCase runs the whole
// sign-in flow.
class HomePageSignIn : public HomePage, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(HomePageSignIn, ThePointsShowOnlyOnceTheServerHasTakenTheSignIn) {
    const SignInCase& c = GetParam();
    // A null reply has the sign-in request drop its connection instead of answering.
    h.server().on("/v2/SignUp",
                  c.reply.is_null() ? FakeServer::fault(FakeServer::Fault::DropConnection) : FakeServer::json(c.reply));
    ASSERT_TRUE(open(quans(Json::array()), teacherWith({{"point", 12}})));
    auto home = page();
    EXPECT_EQ(home->pointsLabel()->text(), "积分：12");

    ASSERT_TRUE(h.screen().tap(KWHomePageViewController::kSignInPicture));
    // Tapping changes nothing on its own: there is no plus label yet and the button is still
    // enabled until the server answers.
    EXPECT_FALSE(home->plusLabel()) << "nothing shows before the server answers";
    EXPECT_TRUE(home->signInButton()->isEnabled());
    ASSERT_TRUE(arrived("/v2/SignUp", 1) && h.settle());
    EXPECT_EQ(h.screen().hudText(), c.hud);
    if (c.signedIn) {
        ASSERT_TRUE(home->plusLabel());
        // The plus label appears at full alpha and has faded to zero after kPlusFadeSeconds, by
        // which time the points have gone from 12 to 14.
        EXPECT_EQ(home->plusLabel()->text(), "+2");
        EXPECT_EQ(home->plusLabel()->alpha(), 1);
        h.screen().advance(KWHomePageViewController::kPlusFadeSeconds);
        EXPECT_EQ(home->plusLabel()->alpha(), 0);
        EXPECT_EQ(home->pointsLabel()->text(), "积分：14");
        EXPECT_FALSE(home->signInButton()->isEnabled());
        EXPECT_EQ(home->signInButton()->backgroundImageForState(platform::ControlState::Normal)->name(),
                  KWHomePageViewController::kSignedInPicture);
    } else {
        // Every sign-in that is not taken leaves the points, the label and the button as they
        // were, whether the reply is already-signed, a refusal or a dropped connection.
        EXPECT_FALSE(home->plusLabel());
        EXPECT_EQ(home->pointsLabel()->text(), "积分：12");
        EXPECT_TRUE(home->signInButton()->isEnabled());
    }
}

// The name generator uses each case's name, matching PrintTo, so the four parameterised tests
// carry stable names.
INSTANTIATE_TEST_SUITE_P(Replies, HomePageSignIn,
                         ::testing::Values(SignInCase{"signedIn", {{"state", "1"}}, true, ""},
                                           SignInCase{"alreadySigned", {{"state", "-1"}}, false, "今日已签到"},
                                           SignInCase{"refused", {{"state", "0"}}, false, ""},
                                           SignInCase{"dropped", Json(), false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomePage, TheHeaderShowsTheStoredNameAndPoints) {
    // A null point is shown as 0, and the stored name is shown with "老师" appended.
    ASSERT_TRUE(open(quans(Json::array()), teacherWith({{"name", "王"}, {"point", nullptr}})));
    EXPECT_EQ(page()->nameLabel()->text(), "王老师");
    EXPECT_EQ(page()->pointsLabel()->text(), "积分：0");
    EXPECT_EQ(page()->number(), 0);
}

// --- the edition poll runs on the screen's one timer and stops with it ---

TEST_F(HomePage, AnEmptyEditionListPollsEveryThreeSecondsUntilOneComes) {
    answerEditions(FakeServer::json({{"state", "1"}, {"editions", Json::array()}}));
    ASSERT_TRUE(open(quans(Json::array())));
    EXPECT_EQ(h.server().requestCount(kEditions), 1u);
    // An empty edition list starts the poll.
    EXPECT_TRUE(page()->isPolling());
    // The first answer came before the list's 2-second pull ended: the first poll is due a second later.
    h.screen().advance(KWHomePageViewController::kPollSeconds - KWHomePageViewController::kRefreshSeconds);
    ASSERT_TRUE(arrived(kEditions, 2) && settled());
    // Just short of a full interval, no third request has gone out; the last hundredth of a second
    // below triggers it.
    h.screen().advance(KWHomePageViewController::kPollSeconds - 0.01);
    h.screen().runUntilIdle();
    EXPECT_EQ(h.server().requestCount(kEditions), 2u);
    h.screen().advance(0.01);
    ASSERT_TRUE(arrived(kEditions, 3) && settled());

    // An edition pauses it; a later empty list (the next appearance) resumes one timer, never two.
    answerEditions(FakeServer::json({{"state", "1"}, {"editions", Json::array({{{"ecode", "E1"}}})}}));
    h.screen().advance(KWHomePageViewController::kPollSeconds);
    ASSERT_TRUE(arrived(kEditions, 4) && settled());
    EXPECT_FALSE(page()->isPolling());
    // Ten intervals pass with no request once the poll is paused.
    h.screen().advance(10 * KWHomePageViewController::kPollSeconds);
    h.screen().runUntilIdle();
    EXPECT_EQ(h.server().requestCount(kEditions), 4u);

    answerEditions(FakeServer::json({{"state", "1"}, {"editions", Json::array()}}));
    // Each appearance asks once, giving requests 5 and 6, and both see an empty list and resume
    // polling.
    page()->viewWillAppear(false);
    page()->viewWillAppear(false);
    ASSERT_TRUE(arrived(kEditions, 6) && settled());
    // One interval later exactly one more request arrives, the seventh, so the two appearances
    // left a single timer running.
    h.screen().advance(KWHomePageViewController::kPollSeconds);
    ASSERT_TRUE(settled());
    h.screen().runUntilIdle();
    EXPECT_EQ(h.server().requestCount(kEditions), 7u);
}

// An answer that is not JSON lists no edition: the poll runs.
TEST_F(HomePage, AnEditionReplyThatIsNotJsonStartsThePoll) {
    // An HTML body cannot list an edition, so it is treated like an empty list and the poll
    // starts.
    answerEditions(FakeServer::text("<html>busy</html>", "text/html"));
    ASSERT_TRUE(open(quans(Json::array())));
    EXPECT_EQ(h.server().requestCount(kEditions), 1u);
    EXPECT_TRUE(page()->isPolling());
    h.screen().advance(KWHomePageViewController::kPollSeconds);
    ASSERT_TRUE(arrived(kEditions, 2) && settled());
}

TEST_F(HomePage, ThePollStopsWhenTheScreenGoes) {
    answerEditions(FakeServer::json({{"state", "1"}, {"editions", Json::array()}}));
    ASSERT_TRUE(open(quans(Json::array())));
    ASSERT_TRUE(page()->isPolling());
    // A weak_ptr watches the controller without keeping it alive, so expiry shows the page was
    // released.
    std::weak_ptr<KWHomePageViewController> gone = page();
    ASSERT_TRUE(h.screen().tapBack());
    // One second lets the back transition finish before the checks.
    h.screen().advance(1);
    EXPECT_TRUE(gone.expired());
    const std::size_t before = h.server().requestCount(kEditions);
    // Five poll intervals after the page is gone send nothing, so its timer no longer runs.
    h.screen().advance(5 * KWHomePageViewController::kPollSeconds);
    h.screen().runUntilIdle();
    EXPECT_TRUE(h.settle());
    EXPECT_EQ(h.server().requestCount(kEditions), before);
}

// --- rows and sheets open other screens ---

TEST_F(HomePage, ClassNamesAndCodesPairUpToTheShorterList) {
    struct Case {
        const char* names;
        const char* codes;
        std::map<std::string, std::string> paired;
    };
    const Case cases[] = {
        {"一班,二班", "7001,7002", {{"一班", "7001"}, {"二班", "7002"}}},
        {"一班,二班,三班", "7001", {{"一班", "7001"}}},
        {"一班", "7001,7002,7003", {{"一班", "7001"}}},
        {"", "", {{"", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.names) + " / " + c.codes);
        // Names and codes are split on commas and paired by position up to the shorter list. Two
        // empty strings each give one empty piece, hence one empty pair.
        EXPECT_EQ(KWHomePageViewController::pairNamesAndCodes(c.names, c.codes), c.paired);
    }
}

TEST_F(HomePage, AHomeworkRowOpensTheSecondDetailAndANoticeRowTheNoticeDetail) {
    ASSERT_TRUE(
        open(quans(Json::array({entry("7", "2015-03-02 10:00:00", "作业",
                                      {{"type", "22"}, {"gradeclass", "7001"}, {"gradeclassname", "一班,二班"}}),
                                entry("8", "2015-03-02 09:00:00", "通知", {{"type", "10"}})}))));
    // After these two calls, pushes of these two classes are listed in opened, which the checks
    // below read.
    standInFor("PomavDetailsViewController");
    standInFor("noticeDetailViewController");
    ASSERT_TRUE(h.screen().tap("作业"));
    h.screen().runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->className(), "PomavDetailsViewController");
    // buttonTag is the row's type and taskTypeId the row's id. GraClass is the split class names,
    // and dic pairs names with codes up to the shorter list.
    EXPECT_EQ(
        opened[0]->properties(),
        Json({{"buttonTag", "22"}, {"taskTypeId", "7"}, {"GraClass", {"一班", "二班"}}, {"dic", {{"一班", "7001"}}}}));
    EXPECT_TRUE(opened[0]->hidesBottomBarWhenPushed());
    // The page keeps the tapped homework entry's id as noticeId.
    EXPECT_EQ(page()->noticeId(), "7");
    ASSERT_TRUE(h.screen().tapBack());
    h.screen().advance(1);

    ASSERT_TRUE(h.screen().tap("通知"));
    h.screen().runUntilIdle();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1]->className(), "noticeDetailViewController");
    // The notice detail is given only the entry's id.
    EXPECT_EQ(opened[1]->properties(), Json({{"noticeId", "8"}}));
}

TEST_F(HomePage, ATeacherWithoutClassesGetsNoListAndNoNoticeSheet) {
    ASSERT_TRUE(
        open(quans(Json::array({entry("1", "2015-03-02 10:00:00", "不会显示")})), AppHarness::teacherReply(), false));
    EXPECT_EQ(page()->classCount(), 0);
    EXPECT_EQ(h.server().requestCount(kQuans), 0u);
    // There is no refresh header or footer, so the list cannot be pulled at all.
    EXPECT_FALSE(page()->refreshHeader());
    EXPECT_FALSE(page()->refreshFooter());
    auto table = page()->tableList();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    // The single row is the no-class row, not the no-content row that an empty list shows.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), KWHomePageViewController::kNoClassRowHeight);
    EXPECT_EQ(h.screen().findAllByPicture(KWHomePageViewController::kNoClassPicture).size(), 1u);

    ASSERT_TRUE(h.screen().tap(KWHomePageViewController::kNoticePicture));
    // Without classes the notice sheet is refused with a HUD, while the homework sheet below still
    // opens.
    EXPECT_EQ(h.screen().hudText(), "请先去网站设置班级");
    EXPECT_FALSE(platform::ActionSheet::topSheet());
    // Clears the HUD before the next tap.
    h.screen().advance(3);
    ASSERT_TRUE(h.screen().tap(KWHomePageViewController::kHomeworkPicture));
    auto sheet = platform::ActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    EXPECT_THAT(sheet->buttonTitles(), ElementsAre("图片作业", "音频作业", "视频作业", "取消"));
}

TEST_F(HomePage, TheSheetsOpenTheChooserAndThePersonalNoticeWithTheClasses) {
    ASSERT_TRUE(open(quans(Json::array())));
    ASSERT_TRUE(h.screen().tap(KWHomePageViewController::kHomeworkPicture));
    ASSERT_TRUE(h.screen().tapAlertButton("视频作业"));
    h.screen().runUntilIdle();
    auto nav = page()->navigationController();
    auto chooser = std::dynamic_pointer_cast<PomavTaskClassViewController>(nav->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->taskOrMessage(), "作业");
    // Picking the third homework kind gives buttonTag "23", and the chooser takes the teacher's
    // class names in order.
    EXPECT_EQ(chooser->buttonTag(), "23");
    EXPECT_THAT(chooser->GraClass(), ElementsAre("一年级1班", "一年级2班"));
    EXPECT_TRUE(chooser->hidesBottomBarWhenPushed());
    ASSERT_TRUE(h.screen().tapBack());
    h.screen().advance(1);

    ASSERT_TRUE(h.screen().tap(KWHomePageViewController::kNoticePicture));
    ASSERT_TRUE(h.screen().tapAlertButton("班级通知"));
    h.screen().runUntilIdle();
    chooser = std::dynamic_pointer_cast<PomavTaskClassViewController>(nav->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->taskOrMessage(), "通知");
    // A class notice passes no buttonTag and sets the chooser's title.
    EXPECT_EQ(chooser->buttonTag(), "");
    EXPECT_EQ(chooser->title(), "选择班级");
    ASSERT_TRUE(h.screen().tapBack());
    h.screen().advance(1);

    standInFor("KWnoticOfOneViewController");
    ASSERT_TRUE(h.screen().tap(KWHomePageViewController::kNoticePicture));
    ASSERT_TRUE(h.screen().tapAlertButton("个人通知"));
    h.screen().runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    // gClassStr holds all codes joined by commas first, then each code alone. dic pairs each class
    // name with its code.
    EXPECT_EQ(opened[0]->properties(), Json({{"GraClass", {"一年级1班", "一年级2班"}},
                                             {"gClassStr", {"2014001,2014002", "2014001", "2014002"}},
                                             {"dic", {{"一年级1班", "2014001"}, {"一年级2班", "2014002"}}}}));
}

} // namespace
