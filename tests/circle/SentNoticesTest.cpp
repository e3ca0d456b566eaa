// The teacher's list of sent class notices against a fake main API: pages by day, the pulls, the detail
// opened from a row, and deleting a notice ("DelNotice") with its outcomes.
#include "circle/CircleScreens.h"
#include "circle/myNotificationView.h"
#include "circle/noticeDetailViewController.h"
#include "circle/sendMessageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshView.h"
#include "tests/circle/NoticeScreen.h"
#include "tests/support/BadReplies.h"
#include "ui/KWScreenRegistry.h"
#include "ui/pomavHomeCell.h"

#include <fmt/format.h>

namespace {

using namespace platform;

// Page request; time "0" asks for the newest page, a date and time asks for the page after it.
constexpr const char* kNotices = "/v2/GetMyNotices";
// Deletion request, sent with the notice's "ID".
constexpr const char* kDelete = "/v2/DelNotice";

// Wraps notices as an accepted page: "state" "1" is the only state taken as success, and "0"
// counts as refused.
Json page(Json notices) {
    return {{"state", "1"}, {"notices", std::move(notices)}};
}

// Builds on the shared notice-list fixture (answerPage, record, shown, row, pull), bound to this
// screen and its cell type.
class SentNoticesTest : public NoticeListScreen<myNotificationView, pomavHomeCell> {
protected:
    // Names the request the shared fixture answers and counts.
    SentNoticesTest() : NoticeListScreen("GetMyNotices") {}

    // The newest page is asked for twice: by the pull-down the list starts with and by its coming on screen.
    bool open() { return NoticeListScreen::open(2); }
    // Pulling at the bottom asks for the page after the last notice shown.
    bool pullUp() { return pull(ScrollEdge::Bottom); }
    // Pulling at the top starts again from the newest page.
    bool pullDown() { return pull(ScrollEdge::Top); }

    // A person taps the delete button of the row and confirms.
    bool deleteRow(int section, int r) {
        // Scrolls the row to the top first, so a row far down, such as row 101 of day 11, has a
        // cell whose button can be tapped.
        list->tableList()->scrollToRowAtIndexPath({section, r}, TableViewScrollPosition::Top, false);
        // Stops at the first step that fails: no alert check if the tap missed, and no confirm if
        // the question text differs.
        return driver.tap(row(section, r)->btn_del()) && driver.alertText() == "是否删除通知" && driver.tap("确定");
    }
};

TEST_F(SentNoticesTest, TheNewestPageIsShownByDayWithTheDateOnTheFirstRowOfEachDay) {
    // Seven notices over three dates become three sections in reply order: 12-06 (1, 2, 3), 12-05
    // (4, 5, 6), 11-30 (7).
    answerPage("0", FakeServer::json(page({record("1", "2025-12-06", "09:00:00"), record("2", "2025-12-06"),
                                           record("3", "2025-12-06", "07:00:00"), record("4", "2025-12-05"),
                                           record("5", "2025-12-05", "07:00:00"), record("6", "2025-12-05", "06:00:00"),
                                           record("7", "2025-11-30")})));
    ASSERT_TRUE(open());
    EXPECT_EQ(list->title(), "我发布的班级通知");
    const auto request = *api.lastRequest(kNotices);
    // The first load asks with time "0", the newest page.
    EXPECT_EQ(request.form, (FakeServer::Fields{{"UserID", kTeacher}, {"time", "0"}, {"Sign", "1"}}));

    EXPECT_EQ(shown(), (Rows{{"通知1", "通知2", "通知3"}, {"通知4", "通知5", "通知6"}, {"通知7"}}));
    for (int s = 0; s < 3; ++s)
        for (int r = 0; r < list->tableList()->numberOfRowsInSection(s); ++r) {
            SCOPED_TRACE(fmt::format("{}, {}", s, r));
            // Only the first row of each day shows the day and month; the rest hide them.
            EXPECT_EQ(row(s, r)->lbl_day()->isHidden(), r != 0);
            EXPECT_EQ(row(s, r)->lbl_month()->isHidden(), r != 0);
        }
    // The day is zero-padded ("05"), and the month is the number followed by the month sign.
    EXPECT_EQ(row(1, 0)->lbl_day()->text(), "05");
    EXPECT_EQ(row(1, 0)->lbl_month()->text(), "12月");
    EXPECT_EQ(row(2, 0)->lbl_month()->text(), "11月");
    EXPECT_TRUE(driver.isShowing("李老师"));
    EXPECT_TRUE(driver.isShowing("发送至：七年级1班"));
    // The second row of the first day, the teacher's own notice without a date, is 140 high.
    EXPECT_EQ(list->tableList()->rectForRowAtIndexPath({0, 1}).height(), 140);
}

TEST_F(SentNoticesTest, PullingUpAsksFromTheLastNoticeAndASameDayPageJoinsItsDay) {
    // Notice 2 is the last shown, so the next page is asked from its date and time, 2025-12-05
    // 09:00:00.
    answerPage("0", FakeServer::json(page({record("1", "2025-12-06"), record("2", "2025-12-05", "09:00:00")})));
    // Notice 3 shares notice 2's day, so it joins section 1 instead of opening a section of its
    // own.
    answerPage("2025-12-05 09:00:00",
               FakeServer::json(page({record("3", "2025-12-05", "08:00:00"), record("4", "2025-12-04")})));
    ASSERT_TRUE(open());
    ASSERT_TRUE(pullUp());
    EXPECT_EQ(api.lastRequest(kNotices)->field("time"), "2025-12-05 09:00:00");
    EXPECT_EQ(shown(), (Rows{{"通知1"}, {"通知2", "通知3"}, {"通知4"}}));
    EXPECT_TRUE(row(1, 1)->lbl_day()->isHidden()) << "no second date for the day";

    // The footer ends 2 seconds after the pull, whatever came.
    driver.advance(2);
    // A record without a time gets 08:00:00, so the last notice, 4, sets this ask time. No page is
    // answered for it here.
    ASSERT_TRUE(pullUp());
    auto footer = list->refreshFooter();
    EXPECT_EQ(api.lastRequest(kNotices)->field("time"), "2025-12-04 08:00:00");
    // The footer is still spinning at 1.9 s and stops at exactly 2 s.
    driver.advance(1.9);
    EXPECT_TRUE(footer->isRefreshing());
    driver.advance(0.1);
    EXPECT_FALSE(footer->isRefreshing());
    EXPECT_EQ(shown(), (Rows{{"通知1"}, {"通知2", "通知3"}, {"通知4"}})) << "an empty page changes nothing";

    // Pulling down starts again from the newest page.
    answerPage("0", FakeServer::json(page({record("9", "2025-12-07")})));
    // Lets the footer's two seconds run out before the pull-down.
    driver.advance(2);
    ASSERT_TRUE(pullDown());
    EXPECT_EQ(shown(), (Rows{{"通知9"}}));
}

TEST_F(SentNoticesTest, PullingUpAnEmptyListSendsNothingAndShowsTheNoContentPicture) {
    answerPage("0", FakeServer::json(page(Json::array())));
    ASSERT_TRUE(open());
    EXPECT_FALSE(driver.findAllByPicture("无内容").empty());
    // The single placeholder row fills the view's height less 108.
    EXPECT_EQ(list->tableList()->rectForRowAtIndexPath({0, 0}).height(), list->view()->bounds().height() - 108);
    const auto before = api.requestCount(kNotices);
    // With no last notice there is no time to ask from, so the pull sends nothing and the footer
    // does not stay on.
    ASSERT_TRUE(driver.pull("", ScrollEdge::Bottom));
    driver.runUntilIdle();
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());
    EXPECT_EQ(api.requestCount(kNotices), before);
    ASSERT_TRUE(driver.tap(driver.findAllByPicture("无内容").front()));
    EXPECT_EQ(top(), list) << "the empty row opens nothing";
}

// The next page is held back 0.3 s, so a reload can overtake it.
TEST_F(SentNoticesTest, ANextPageAskedBeforeANewerNewestPageIsDropped) {
    answerPage("0", FakeServer::json(page({record("1", "2025-12-06")})));
    answerPage("2025-12-06 08:00:00", FakeServer::delayed(0.3, FakeServer::json(page({record("2", "2025-12-05")}))));
    ASSERT_TRUE(open());
    ASSERT_TRUE(driver.pull("", ScrollEdge::Bottom));
    // Three requests: two for the newest page on opening, then the pull's next page.
    ASSERT_TRUE(api.waitForRequests(3));
    answerPage("0", FakeServer::json(page({record("5", "2025-12-07")})));
    // Reloads while the delayed next page is still on its way; its late answer must not be added
    // to the new list.
    list->initData();
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown(), (Rows{{"通知5"}})) << "the old next page does not follow the new list";
}

TEST_F(SentNoticesTest, ATapOnANoticeOpensItsDetail) {
    answerPage("0", FakeServer::json(page({record("41", "2025-12-06")})));
    // A bare accepted detail reply, enough for the detail screen to open.
    api.on("/v2/GetNoticeDetail", FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(open());
    ASSERT_TRUE(driver.tap("通知41")) << driver.lastError();
    auto detail = std::dynamic_pointer_cast<noticeDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->noticeId(), "41");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());

    // Back on the list, it asks for the newest page again.
    const auto before = api.requestCount(kNotices);
    ASSERT_TRUE(driver.tapBack());
    ASSERT_TRUE(settled());
    EXPECT_EQ(top(), list);
    // Coming back sends exactly one more request for the newest page.
    EXPECT_EQ(api.requestCount(kNotices), before + 1);
}

TEST_F(SentNoticesTest, OnlyTheTeachersOwnNoticesOfferDeletion) {
    answerPage("0", FakeServer::json(
                        page({record("1", "2025-12-06"), record("2", "2025-12-06", "07:00:00", {{"userid", "t2002"}}),
                              record("3", "2025-12-06", "06:00:00", {{"userid", ""}})})));
    ASSERT_TRUE(open());
    EXPECT_FALSE(row(0, 0)->btn_del()->isHidden());
    EXPECT_TRUE(row(0, 1)->btn_del()->isHidden());
    EXPECT_TRUE(row(0, 2)->btn_del()->isHidden());
    // The separator sits 24 lower on a row with a delete button (129) than on one without (105).
    EXPECT_EQ(row(0, 0)->separator()->frame().y(), 129);
    EXPECT_EQ(row(0, 1)->separator()->frame().y(), 105);
}

TEST_F(SentNoticesTest, ADeletedNoticeLeavesItsDayAndTheNextOneShowsTheDate) {
    answerPage("0", FakeServer::json(page({record("1", "2025-12-06"), record("2", "2025-12-06", "07:00:00"),
                                           record("3", "2025-12-05")})));
    api.on(kDelete, FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(open());

    ASSERT_TRUE(deleteRow(0, 0)) << driver.lastError();
    // While the request is out, the HUD shows the waiting text.
    EXPECT_EQ(driver.hudText(), "正在删除");
    // Waits until the request has gone and the waiting HUD has been replaced.
    ASSERT_TRUE(app.runUntil([&] { return api.requestCount(kDelete) == 1 && driver.hudText() != "正在删除"; }));
    const auto request = *api.lastRequest(kDelete);
    // The form names the notice by its id, not by its row.
    EXPECT_EQ(request.form, (FakeServer::Fields{{"UserID", kTeacher}, {"ID", "1"}, {"Sign", "1"}}));
    EXPECT_EQ(driver.hudText(), "删除成功");
    EXPECT_EQ(shown(), (Rows{{"通知2"}, {"通知3"}}));
    // Notice 2 moved up to row 0, so it now shows the day's date.
    EXPECT_FALSE(row(0, 0)->lbl_day()->isHidden()) << "the day's next notice shows the date";
    // The success HUD lasts exactly 2 s: still shown at 1.9 s, gone at 2.0 s.
    driver.advance(1.9);
    EXPECT_EQ(driver.hudText(), "删除成功");
    driver.advance(0.1);
    EXPECT_EQ(driver.hudText(), "");

    // The only notice of a day: its section stays, empty.
    ASSERT_TRUE(deleteRow(1, 0));
    // The second deletion is the only notice of 12-05, so section 1 remains with no rows.
    ASSERT_TRUE(app.runUntil([&] { return api.requestCount(kDelete) == 2 && driver.hudText() == "删除成功"; }));
    EXPECT_EQ(shown(), (Rows{{"通知2"}, {}}));
}

TEST_F(SentNoticesTest, CancellingTheQuestionSendsNothing) {
    answerPage("0", FakeServer::json(page({record("1", "2025-12-06")})));
    ASSERT_TRUE(open());
    // Taps the button directly instead of using deleteRow, which would confirm.
    ASSERT_TRUE(driver.tap(row(0, 0)->btn_del()));
    ASSERT_TRUE(driver.tap("取消"));
    driver.runUntilIdle();
    EXPECT_EQ(api.requestCount(kDelete), 0u);
    EXPECT_EQ(driver.hudText(), "");
}

// Positions are kept whole: a notice deep in a long list (day 11, its 102nd notice) is the one deleted.
TEST_F(SentNoticesTest, ANoticeFarDownTheListIsTheOneDeleted) {
    // Ten days with one notice each, 11-20 down to 11-11, fill sections 0 to 9.
    Json notices = Json::array();
    for (int day = 0; day < 10; ++day)
        notices.push_back(record(fmt::format("d{}", day), fmt::format("2025-11-{:02}", 20 - day)));
    for (int n = 0; n < 102; ++n)
        notices.push_back(
            record(fmt::format("n{}", n), "2025-10-01", fmt::format("{:02}:{:02}:00", 23 - n / 60, 59 - n % 60)));
    answerPage("0", FakeServer::json(page(notices)));
    api.on(kDelete, FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(open());
    // Ten single-notice days plus the long day make 11 sections.
    ASSERT_EQ(list->tableList()->numberOfSections(), 11);
    ASSERT_EQ(list->tableList()->numberOfRowsInSection(10), 102);

    ASSERT_TRUE(deleteRow(10, 101)) << driver.lastError();
    // The pending deletion remembers section 10, row 101 in full.
    EXPECT_EQ(list->indexPathDel(), (IndexPath{10, 101}));
    ASSERT_TRUE(app.runUntil([&] { return driver.hudText() == "删除成功"; }));
    EXPECT_EQ(api.lastRequest(kDelete)->field("ID"), "n101");
    // The last row left is n100, so n101 itself was removed.
    EXPECT_EQ(list->tableList()->numberOfRowsInSection(10), 101);
    EXPECT_EQ(row(10, 100)->lbl_content()->text(), "通知n100");
}

// The list was reloaded while the deletion was on its way: the notice deleted is the one asked for.
TEST_F(SentNoticesTest, ADeletionAfterAReloadRemovesTheNoticeItWasFor) {
    answerPage("0", FakeServer::json(page({record("1", "2025-12-06"), record("2", "2025-12-06", "07:00:00")})));
    api.on(kDelete, FakeServer::delayed(0.3, FakeServer::json({{"state", "1"}})));
    ASSERT_TRUE(open());
    // Deletes notice 2, which is row 1 when the request is sent.
    ASSERT_TRUE(deleteRow(0, 1));
    // The reload puts notice 0 first, so row 1 now holds notice 1; removing by the old row would
    // take the wrong notice.
    answerPage("0", FakeServer::json(page({record("0", "2025-12-06", "10:00:00"), record("1", "2025-12-06"),
                                           record("2", "2025-12-06", "07:00:00")})));
    list->initData();
    ASSERT_TRUE(settled());
    // Notice 2 is gone, and notices 0 and 1 remain.
    EXPECT_EQ(shown(), (Rows{{"通知0", "通知1"}}));
}

// Anything but a "state" of "1" only takes the waiting HUD away; a failed request shows the network error.
class SentNoticesDeleteBadReplyTest : public SentNoticesTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(SentNoticesDeleteBadReplyTest, TheHUDGoesAndTheListStays) {
    answerPage("0", FakeServer::json(page({record("1", "2025-12-06"), record("2", "2025-12-05")})));
    // Installs the case's bad answer for the deletion request.
    installBadReply(api, kDelete, GetParam());
    ASSERT_TRUE(open());
    ASSERT_TRUE(deleteRow(0, 0));
    // Waits for the request and for every reply the list awaits, whatever the outcome.
    ASSERT_TRUE(app.runUntil([&] { return api.requestCount(kDelete) >= 1 && !list->isWaitingForReplies(); }));
    // Only a transport failure shows the network error; every other bad reply leaves no HUD text.
    EXPECT_EQ(driver.hudText(), GetParam().kind == BadReply::Kind::Transport ? "网络错误,连接不到服务器" : "");
    EXPECT_EQ(shown(), (Rows{{"通知1"}, {"通知2"}}));
    driver.advance(2);
    EXPECT_EQ(driver.hudText(), "");
    // A tap still reaches the list, so no leftover HUD blocks it.
    EXPECT_TRUE(driver.tap("通知2")) << "nothing covers the list";
}

// Runs the deletion cases the notice screens share; badReplyName names each run.
INSTANTIATE_TEST_SUITE_P(Bad, SentNoticesDeleteBadReplyTest, ::testing::ValuesIn(NoticeScreen::failedDeletions()),
                         badReplyName);

// A page that cannot be read, or refused, leaves the list as it was; a failed request shows the network error.
class SentNoticesPageBadReplyTest : public SentNoticesTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(SentNoticesPageBadReplyTest, TheListStays) {
    answerPage("0", FakeServer::json(page({record("1", "2025-12-06")})));
    ASSERT_TRUE(open());
    ASSERT_EQ(shown(), (Rows{{"通知1"}}));
    // Notice 1 has the default 08:00:00, which sets the next page's ask time.
    expectBadPagesLeaveTheList(GetParam(), "2025-12-06 08:00:00");
}

std::vector<BadReply> pageCases() {
    // WrongTypes is removed below, and two page-specific refusals are added.
    auto cases = badReplies(false);
    // Accepted, without a list: a test of its own below.
    std::erase_if(cases, [](const BadReply& bad) { return bad.name == "WrongTypes"; });
    // A refused page: "state" "0" with an empty, well-formed list.
    cases.push_back(
        {"Refused", BadReply::Kind::BadObject, FakeServer::json({{"state", "0"}, {"notices", Json::array()}})});
    // Accepted, but "notices" is a string rather than a list.
    cases.push_back(
        {"NoticesNotAList", BadReply::Kind::BadObject, FakeServer::json({{"state", "1"}, {"notices", "x"}})});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bad, SentNoticesPageBadReplyTest, ::testing::ValuesIn(pageCases()), badReplyName);

// "state" "1" without a list of notices: the newest page is a page of nothing and empties the list.
class SentNoticesAcceptedWithoutAListTest : public SentNoticesTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(SentNoticesAcceptedWithoutAListTest, EmptiesTheListAsTheNewestPageOnly) {
    answerPage("0", FakeServer::json(page({record("1", "2025-12-06")})));
    ASSERT_TRUE(open());
    ASSERT_EQ(shown(), (Rows{{"通知1"}}));
    // The ask time comes from notice 1's default 08:00:00.
    expectAcceptedPagesWithoutAList(GetParam().reply, "2025-12-06 08:00:00");
}

// The cases omit or break the "notices" field of an accepted reply.
INSTANTIATE_TEST_SUITE_P(Accepted, SentNoticesAcceptedWithoutAListTest,
                         ::testing::ValuesIn(NoticeScreen::acceptedWithoutAList("notices")), badReplyName);

TEST(NoticeScreensRegistryTest, TheMoreTabOpensTheNoticeScreensByName) {
    TestApp app;
    KWScreenRegistry registry;
    // The circle screens register themselves by class name in an empty registry.
    registerCircleScreens(registry);
    EXPECT_TRUE(std::dynamic_pointer_cast<myNotificationView>(registry.make("myNotificationView")));
    EXPECT_TRUE(std::dynamic_pointer_cast<sendMessageView>(registry.make("sendMessageView")));
    // The detail's id may arrive as a string or a number; both give "41".
    for (const Json& id : {Json("41"), Json(41)}) {
        auto detail = std::dynamic_pointer_cast<noticeDetailViewController>(
            registry.make("noticeDetailViewController", {{"noticeId", id}}));
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->noticeId(), "41");
    }
}

} // namespace
