// The class circle's demo script (assets/demo/circle.script) against the demo server, as scripts/run runs
// it: the feed with photos, likes and comments, a like and a comment made in it, a photo opened.
#include "circle/NRTrendsBigPhotosView.h"
#include "tests/circle/CircleDemoScript.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

class CircleScriptTest : public CircleDemoScript {};

TEST_F(CircleScriptTest, TheCircleScriptShowsTheFeedALikeAndAComment) {
    ASSERT_TRUE(runScript("circle.script")) << printed();

    // Every show: the feed after the login, after the like, after the comment, and the photo viewer.
    const auto shows = this->shows();
    const std::string text = printed();
    ASSERT_EQ(shows.size(), 4u) << text;
    EXPECT_THAT(shows[0], HasSubstr("周五下午开家长会"));
    EXPECT_THAT(shows[0], HasSubstr("NRTrendsPhotoView"));
    EXPECT_THAT(shows[0], HasSubstr("拍得真好")) << "the comments of the classmate's post";
    EXPECT_THAT(shows[1], HasSubstr("张小明,李明")) << "the teacher's like joins the student's";
    EXPECT_THAT(shows[2], HasSubstr("家长会在三楼会议室"));
    EXPECT_THAT(shows[3], HasSubstr("NRTrendsBigPhotosView"));

    // The server keeps them: the next first page brings them back.
    const auto like = demo.server().lastRequest("/v2/SetSupport");
    ASSERT_TRUE(like);
    EXPECT_EQ(like->field("RelationID"), "101");
    EXPECT_EQ(like->field("OPT"), "1");
    const std::size_t pages = demo.server().requestCount("/v2/GetQuans");
    ASSERT_TRUE(feed()->trendTableView()->simulatePull(platform::ScrollEdge::Top));
    ASSERT_TRUE(app.runUntil(
        [&] { return demo.server().requestCount("/v2/GetQuans") > pages && !feed()->isWaitingForReplies(); }));
    const auto& notice = feed()->posts()[0];
    EXPECT_EQ(notice["id"], "101");
    EXPECT_EQ(notice["supportlist"], "张小明,李明");
    ASSERT_EQ(notice["comments"].size(), 1u);
    EXPECT_EQ(notice["comments"][0]["content"], "家长会在三楼会议室");
    EXPECT_EQ(notice["comments"][0]["userid"], "1001");
    EXPECT_NE(notice["comments"][0]["id"], "") << "the server's copy has its id";
}

// Steps that name no target take the feed itself, not the comment list of a post in it: a person who pulls
// or scrolls on the class tab moves the feed.
TEST_F(CircleScriptTest, UntargetedListStepsTakeTheFeed) {
    for (const char* line :
         {"type 请输入Tesslink账号 1001", "type 请输入Tesslink密码 demo123", "tap 登录", "wait 2", "tap 关闭"})
        ASSERT_TRUE(run.runLine(line)) << printed();
    auto table = feed()->trendTableView();
    const std::size_t pages = demo.server().requestCount("/v2/GetQuans");

    ASSERT_TRUE(run.runLine("scroll down 200")) << printed();
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 200);
    ASSERT_TRUE(run.runLine("pull-up")) << printed();
    EXPECT_EQ(demo.server().requestCount("/v2/GetQuans"), pages + 1) << "the next page";
    ASSERT_TRUE(run.runLine("pull-down")) << printed();
    EXPECT_EQ(demo.server().requestCount("/v2/GetQuans"), pages + 2) << "the first page again";
}

} // namespace
