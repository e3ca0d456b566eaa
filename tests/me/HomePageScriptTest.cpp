// The home page's demo script (assets/demo/homepage.script) against the demo server, as scripts/run runs it:
// the page opened by name, the sign-in, a homework type and classes chosen, a like and a deletion that the
// server keeps.
#include "me/KWHomePageViewController.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/AppHarness.h"
#include "tests/support/DemoScriptApp.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(HomePageScriptTest, TheHomePageScriptSignsInChoosesLikesAndDeletes) {
    DemoScriptApp run;
    ASSERT_TRUE(run.runScript("homepage.script")) << run.printed();

    const auto shows = run.shows();
    ASSERT_EQ(shows.size(), 7u) << run.printed();
    // The classes' entries by day, newest first: the teacher's notice and picture homework.
    EXPECT_THAT(shows[0], HasSubstr("Pomavi"));
    EXPECT_THAT(shows[0], HasSubstr("周五下午开家长会，请同学们提醒家长准时到校。"));
    EXPECT_THAT(shows[0], HasSubstr("画一幅海港的风景画，拍照上传。"));
    EXPECT_THAT(shows[0], HasSubstr("积分：0"));
    EXPECT_THAT(shows[1], HasSubstr("\"+2\""));
    EXPECT_THAT(shows[1], HasSubstr("积分：2"));
    EXPECT_THAT(shows[1], HasSubstr("已签到"));
    EXPECT_THAT(shows[2], HasSubstr("选择班级"));
    EXPECT_THAT(shows[2], HasSubstr("图片作业"));
    EXPECT_THAT(shows[3], HasSubstr("已赞"));
    // The picture homework is gone; the colleague's audio homework moves up.
    EXPECT_THAT(shows[4], Not(HasSubstr("画一幅海港的风景画，拍照上传。")));
    EXPECT_THAT(shows[4], HasSubstr("朗读课文《春》并录音。"));

    const auto likes = run.demo.server().requests("/v1/SetSupport");
    ASSERT_EQ(likes.size(), 2u);
    EXPECT_EQ(likes[0].field("RelationID"), "301");
    EXPECT_EQ(likes[0].field("OPT"), "1");
    const auto removed = run.demo.server().requests("/v1/DelTask");
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].field("ID"), "301");
    // Then the only entry of the oldest day: its day stays, empty, and the pull-up that follows asks for the
    // first page again, which the page then shows.
    EXPECT_EQ(removed[1].field("ID"), "304");
    const auto pages = run.demo.server().requests("/v1/GetQuans");
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[pages.size() - 2].field("time"), "0");
    EXPECT_NE(pages.back().field("time"), "0") << "then the next page, which holds the oldest entry";
    EXPECT_THAT(shows[5], Not(HasSubstr("两周前的手抄报作业。")));
    EXPECT_THAT(shows[5], HasSubstr("拍一段一分钟的跳绳视频。"));
    // The like of the oldest entry gets the legacy server's HTML error page: a failure, said as one, and the
    // entry is left as it was.
    const auto broken = run.demo.server().lastRequest("/v1/SetSupport");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->field("RelationID"), "507");
    EXPECT_THAT(shows[6], HasSubstr("网络错误,连接不到服务器"));
    EXPECT_THAT(shows[6], HasSubstr("观察今晚的月相并画下来。"));
    // The server keeps it: a new first page has neither deleted entry, and not the notice of a class the
    // teacher does not teach either; the older picture homework of the second page move up.
    auto home = std::dynamic_pointer_cast<KWHomePageViewController>(
        AppHarness::tabRoot(0)->navigationController()->topViewController());
    ASSERT_TRUE(home);
    const std::size_t asked = run.demo.server().requestCount("/v1/GetQuans");
    home->initData();
    ASSERT_TRUE(run.app.runUntil(
        [&] { return run.demo.server().requestCount("/v1/GetQuans") > asked && !home->isWaitingForReplies(); }));
    std::vector<std::string> ids;
    for (const auto& day : home->testInfoArray().sections())
        for (const auto& entry : day)
            ids.push_back(platform::json::text(entry, "id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"801", "901", "303", "501", "507"}));
    const auto oldest = home->testInfoArray().find("507");
    ASSERT_TRUE(oldest);
    EXPECT_EQ(platform::json::text(*home->testInfoArray().at(*oldest), "supportnum"), "0") << "not liked";
}

} // namespace
