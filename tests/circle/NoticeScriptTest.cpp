// The class tab header's demo script (assets/demo/notice.script) against the demo server: the feed
// filtered by class, the advertisement's page, the daily sign-in, and a personal notice sent from the notice
// menu.
#include "circle/KWnoticOfOneViewController.h"
#include "circle/NRTrendTableView.h"
#include "tests/circle/CircleDemoScript.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class NoticeScriptTest : public CircleDemoScript {};

TEST_F(NoticeScriptTest, TheNoticeScriptFiltersTheFeedAndSendsAPersonalNotice) {
    ASSERT_TRUE(runScript("notice.script")) << printed();
    const auto shows = this->shows();
    ASSERT_EQ(shows.size(), 7u) << printed();
    // Class 2 only: its one post, not the class notice of class 1.
    EXPECT_THAT(shows[0], HasSubstr("二班的运动会报名表明天交"));
    EXPECT_THAT(shows[0], Not(HasSubstr("周五下午开家长会")));
    // The advertisement's page.
    EXPECT_THAT(shows[1], HasSubstr("KWBaseWebViewController"));
    EXPECT_THAT(shows[1], HasSubstr(demo.base() + "/demo/activity"));
    // The personal-notice screen with both classes' students.
    EXPECT_THAT(shows[2], HasSubstr("KWnoticOfOneViewController"));
    EXPECT_THAT(shows[2], HasSubstr("张小明"));
    EXPECT_THAT(shows[2], HasSubstr("王小红"));
    // Class 1's grid: she is still chosen, and her white button chooses her a second time.
    EXPECT_THAT(shows[3], HasSubstr("\"七年级1班\""));
    EXPECT_THAT(shows[3], HasSubstr("选择通知对象:1/"));
    EXPECT_THAT(shows[4], HasSubstr("选择通知对象:2/"));
    // Sent: back on the class tab.
    EXPECT_THAT(shows[5], HasSubstr("发布成功"));
    EXPECT_THAT(shows[5], Not(HasSubstr("KWnoticOfOneViewController")));
    EXPECT_THAT(shows[5], Not(HasSubstr("NRSignInView"))) << "signed in";
    // Chosen far down the feed, class 2's one post shows (what is printed is what is in view), from the top
    // of the list.
    EXPECT_THAT(shows[6], HasSubstr("二班的运动会报名表明天交"));
    EXPECT_THAT(shows[6], Not(HasSubstr("周五下午开家长会")));
    EXPECT_EQ(feed()->trendTableView()->contentOffset().y, 0);

    bool askedForClassTwo = false;
    for (const auto& request : demo.server().requests())
        askedForClassTwo =
            askedForClassTwo || (request.path == "/v2/GetQuans" && request.queryValue("GradeClass") == "7002");
    EXPECT_TRUE(askedForClassTwo);
    // Kept with the time it was sent, for the recipient's received messages.
    auto sent = demo.messages().messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].value("time", "").empty());
    sent[0].erase("time");
    EXPECT_EQ(
        sent,
        (nlohmann::json::array(
            {{{"from", "1001"}, {"to", "2002"}, {"content", "明天带尺子"}, {"tagid", "15"}, {"relationid", ""}}})));
}

} // namespace
