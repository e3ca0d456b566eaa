// The class circle's demo script (assets/demo/circle.script) against the demo server, as scripts/run runs
// it: the feed with photos, likes and comments, a like and a comment made in it, a photo opened.
#include "circle/NRClassesViewController.h"
#include "circle/NRTrendTableView.h"
#include "circle/NRTrendsBigPhotosView.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/AppHarness.h"
#include "tests/support/DemoScriptApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

class CircleScriptTest : public ::testing::Test {
protected:
    // The class tab, once the tab bar has been built.
    static std::shared_ptr<NRClassesViewController> feed() {
        return std::dynamic_pointer_cast<NRClassesViewController>(AppHarness::tabRoot(0));
    }
    // The feed's requests show no HUD for the runner to wait on: each line waits for its answers too.
    bool runScript(const char* name) {
        return run.runScript(name, [&] {
            auto screen = feed();
            return !screen || (run.demo.server().requestCount("/v2/GetQuans") > 0 && !screen->isWaitingForReplies());
        });
    }

    DemoScriptApp run;
};

TEST_F(CircleScriptTest, TheCircleScriptShowsTheFeedALikeAndAComment) {
    ASSERT_TRUE(runScript("circle.script")) << run.printed();

    // Every show: the feed after the login, after the like, after the comment, and the photo viewer.
    const auto shows = run.shows();
    ASSERT_EQ(shows.size(), 4u) << run.printed();
    EXPECT_THAT(shows[0], HasSubstr("周五下午开家长会"));
    EXPECT_THAT(shows[0], HasSubstr("NRTrendsPhotoView"));
    EXPECT_THAT(shows[0], HasSubstr("拍得真好")) << "the comments of the classmate's post";
    EXPECT_THAT(shows[1], HasSubstr("张小明,李老师")) << "the teacher's like joins the student's";
    EXPECT_THAT(shows[2], HasSubstr("家长会在三楼会议室"));
    EXPECT_THAT(shows[3], HasSubstr("NRTrendsBigPhotosView"));

    // The server keeps them: the next first page brings them back.
    const auto like = run.demo.server().lastRequest("/v2/SetSupport");
    ASSERT_TRUE(like);
    EXPECT_EQ(like->field("RelationID"), "101");
    EXPECT_EQ(like->field("OPT"), "1");
    const std::size_t pages = run.demo.server().requestCount("/v2/GetQuans");
    ASSERT_TRUE(feed()->trendTableView()->simulatePull(platform::ScrollEdge::Top));
    ASSERT_TRUE(run.app.runUntil(
        [&] { return run.demo.server().requestCount("/v2/GetQuans") > pages && !feed()->isWaitingForReplies(); }));
    const auto& notice = feed()->posts()[0];
    EXPECT_EQ(notice["id"], "101");
    EXPECT_EQ(notice["supportlist"], "张小明,李老师");
    ASSERT_EQ(notice["comments"].size(), 1u);
    EXPECT_EQ(notice["comments"][0]["content"], "家长会在三楼会议室");
    EXPECT_EQ(notice["comments"][0]["userid"], "1001");
    EXPECT_NE(notice["comments"][0]["id"], "") << "the server's copy has its id";
}

} // namespace
