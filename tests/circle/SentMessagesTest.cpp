// The teacher's list of sent personal notices against a fake main API: pages by day, every row with its own
// date, the likes strip, and replies that cannot be used.
#include "circle/sendMessageCell.h"
#include "circle/sendMessageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TextMetrics.h"
#include "tests/circle/NoticeScreen.h"
#include "tests/support/BadReplies.h"

namespace {

using namespace platform;

constexpr const char* kMsgs = "/v2/GetMyMsgs";

Json page(Json msgs) {
    return {{"state", "1"}, {"msgs", std::move(msgs)}};
}

Json message(const std::string& id, const std::string& day, const std::string& clock = "08:00:00",
             Json extra = Json::object()) {
    Json m =
        NoticeScreen::record(id, day, clock, {{"tagid", "15"}, {"recipientname", "张小明"}, {"content", "消息" + id}});
    m.erase("type");
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m[it.key()] = it.value();
    return m;
}

class SentMessagesTest : public NoticeListScreen<sendMessageView, sendMessageCell> {
protected:
    SentMessagesTest() : NoticeListScreen("GetMyMsgs") {}

    bool open() { return NoticeListScreen::open(1); }
};

TEST_F(SentMessagesTest, MessagesAreGroupedByDayAndEveryRowShowsItsDate) {
    answerPage("0", FakeServer::json(page({message("1", "2025-12-06", "09:00:00"), message("2", "2025-12-06"),
                                           message("3", "2025-12-04")})));
    ASSERT_TRUE(open());
    EXPECT_EQ(list->title(), "我发布的个人通知");
    const auto request = *api.lastRequest(kMsgs);
    EXPECT_EQ(request.form, (FakeServer::Fields{{"UserID", kTeacher}, {"Type", "5"}, {"time", "0"}, {"Sign", "1"}}));
    EXPECT_EQ(shown(), (Rows{{"消息1", "消息2"}, {"消息3"}}));
    for (auto [s, r] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
        EXPECT_FALSE(row(s, r)->lbl_day()->isHidden());
        EXPECT_TRUE(driver.isOnScreen(*row(s, r)->lbl_day()));
    }
    EXPECT_EQ(row(0, 1)->lbl_day()->text(), "06");
    EXPECT_EQ(row(1, 0)->lbl_day()->text(), "04");
    EXPECT_TRUE(driver.isShowing("发送至:张小明"));
    EXPECT_EQ(list->tableList()->frame().height(), list->view()->bounds().height() - 64);

    // The row is as high as its text and recipients (measured 236 wide, by character) and 52 points.
    const Json tall = message("9", "2025-12-06", "08:00:00",
                              {{"content", std::string(60, 'x')}, {"recipientname", "张小明,王小红,刘小红,李小白"}});
    const double expected =
        TextMetrics::measure(std::string(60, 'x'), Font::system(17), 236, LineBreakMode::CharWrap).height +
        TextMetrics::measure("发送至：张小明,王小红,刘小红,李小白", Font::system(13), 236, LineBreakMode::CharWrap)
            .height +
        52;
    EXPECT_GT(expected, 52 + 2 * 20.0);
    EXPECT_DOUBLE_EQ(sendMessageCell::heightForRecord(tall), expected);
}

TEST_F(SentMessagesTest, TheLikesStripNamesTheFirstTwoOfMany) {
    answerPage("0", FakeServer::json(page({
                        message("1", "2025-12-06", "09:00:00", {{"supportnum", 3}, {"supportlist", "甲,乙,丙"}}),
                        message("2", "2025-12-06", "08:00:00", {{"supportnum", "2"}, {"supportlist", "甲,乙"}}),
                        message("3", "2025-12-06", "07:00:00", {{"supportnum", 0}, {"supportlist", ""}}),
                        [] {
                            Json m = message("4", "2025-12-06", "06:00:00");
                            m.erase("supportnum");
                            return m;
                        }(),
                    })));
    ASSERT_TRUE(open());
    ASSERT_TRUE(row(0, 0)->lbl_users());
    EXPECT_EQ(row(0, 0)->lbl_users()->text(), "甲,乙等3人觉得很赞");
    EXPECT_EQ(row(0, 1)->lbl_users()->text(), "甲,乙觉得很赞");
    EXPECT_FALSE(row(0, 2)->view_praise()) << "no likes, no strip";
    EXPECT_FALSE(row(0, 3)->view_praise());
    // The strip lies inside its row.
    const auto strip = row(0, 0)->view_praise()->frame();
    EXPECT_EQ(strip.y(), 126);
    EXPECT_LE(strip.maxY(), list->tableList()->rectForRowAtIndexPath({0, 0}).height());
}

// The row's height measures the recipients as "发送至：" (a full-width colon, one em at 13 points) and the
// names, though the row shows "发送至:"; the likes strip's top is 126 however long the text is.
TEST_F(SentMessagesTest, TheRowMeasuresAFullWidthColonAndTheStripKeepsItsPlace) {
    // Fourteen names' characters and a digit: one line of 236 points after "发送至:", two after "发送至：".
    const std::string names = "张王李赵钱孙周吴郑冯陈褚卫蒋1";
    const std::string longText(200, 'x');
    answerPage(
        "0",
        FakeServer::json(page({
            message("1", "2025-12-06", "09:00:00", {{"recipientname", names}}),
            message("2", "2025-12-06", "08:00:00", {{"content", longText}, {"supportnum", 1}, {"supportlist", "甲"}}),
        })));
    ASSERT_TRUE(open());
    const double line13 = Font::system(13).lineHeight();
    const double line17 = Font::system(17).lineHeight();
    ASSERT_EQ(row(0, 0)->lbl_class()->text(), "发送至:" + names);
    EXPECT_DOUBLE_EQ(row(0, 0)->lbl_class()->frame().height(), line13) << "one line shown";
    EXPECT_DOUBLE_EQ(list->tableList()->rectForRowAtIndexPath({0, 0}).height(), line17 + 2 * line13 + 52)
        << "two lines measured";

    // A text that reaches past 126 points runs under the strip; the strip does not move down.
    const double textBottom = row(0, 1)->view_content()->frame().maxY();
    ASSERT_GT(textBottom, 126 + 30);
    ASSERT_TRUE(row(0, 1)->view_praise());
    EXPECT_EQ(row(0, 1)->view_praise()->frame().y(), 126);
    EXPECT_DOUBLE_EQ(list->tableList()->rectForRowAtIndexPath({0, 1}).height(),
                     row(0, 1)->lbl_content()->frame().height() + line13 + 52);
}

TEST_F(SentMessagesTest, PullingUpPagesFromTheLastMessageAndAnEmptyListSendsNothing) {
    answerPage("0", FakeServer::json(page(Json::array())));
    ASSERT_TRUE(open());
    ASSERT_TRUE(driver.pull("", ScrollEdge::Bottom));
    driver.runUntilIdle();
    EXPECT_EQ(api.requestCount(kMsgs), 1u);
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());

    answerPage("0", FakeServer::json(page({message("1", "2025-12-06")})));
    answerPage("2025-12-06 08:00:00", FakeServer::json(page({message("2", "2025-12-06", "07:00:00")})));
    ASSERT_TRUE(pull(ScrollEdge::Top));
    driver.advance(2);
    ASSERT_TRUE(pull(ScrollEdge::Bottom));
    EXPECT_EQ(api.lastRequest(kMsgs)->field("time"), "2025-12-06 08:00:00");
    EXPECT_EQ(api.lastRequest(kMsgs)->field("Type"), "5");
    EXPECT_EQ(shown(), (Rows{{"消息1", "消息2"}}));
    EXPECT_TRUE(list->refreshFooter()->isRefreshing());
    driver.advance(2);
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());
}

TEST_F(SentMessagesTest, ARecordWithoutAKindShowsOnlyItsHeader) {
    answerPage("0", FakeServer::json(page({message("1", "2025-12-06", "08:00:00", {{"tagid", "0"}})})));
    ASSERT_TRUE(open());
    EXPECT_FALSE(row(0, 0)->lbl_content());
    EXPECT_EQ(row(0, 0)->lbl_class()->frame().height(), 15);
    EXPECT_TRUE(driver.isShowing("李老师"));
}

class SentMessagesBadReplyTest : public SentMessagesTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(SentMessagesBadReplyTest, TheListStays) {
    answerPage("0", FakeServer::json(page({message("1", "2025-12-06")})));
    ASSERT_TRUE(open());
    ASSERT_EQ(shown(), (Rows{{"消息1"}}));
    expectBadPagesLeaveTheList(GetParam(), "2025-12-06 08:00:00");
}

std::vector<BadReply> pageCases() {
    auto cases = badReplies(false);
    // Accepted, without a list: a test of its own below.
    std::erase_if(cases, [](const BadReply& bad) { return bad.name == "WrongTypes"; });
    cases.push_back(
        {"Refused", BadReply::Kind::BadObject, FakeServer::json({{"state", "0"}, {"msgs", Json::array()}})});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bad, SentMessagesBadReplyTest, ::testing::ValuesIn(pageCases()), badReplyName);

// "state" "1" without a list of msgs: the newest page is a page of nothing and empties the list.
class SentMessagesAcceptedWithoutAListTest : public SentMessagesTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(SentMessagesAcceptedWithoutAListTest, EmptiesTheListAsTheNewestPageOnly) {
    answerPage("0", FakeServer::json(page({message("1", "2025-12-06")})));
    ASSERT_TRUE(open());
    ASSERT_EQ(shown(), (Rows{{"消息1"}}));
    expectAcceptedPagesWithoutAList(GetParam().reply, "2025-12-06 08:00:00");
}

INSTANTIATE_TEST_SUITE_P(Accepted, SentMessagesAcceptedWithoutAListTest,
                         ::testing::ValuesIn(NoticeScreen::acceptedWithoutAList("msgs")), badReplyName);

} // namespace
