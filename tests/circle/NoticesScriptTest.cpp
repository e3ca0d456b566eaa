// The notices demo script (assets/demo/notices.script) against the demo server, as scripts/run runs it: the
// sent class notices by day and their next page, a notice's detail with its likes, a notice deleted, and
// the sent personal notices.
#include "platform/core/Config.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "tests/support/DemoScriptApp.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using platform::testing::ScriptRunner;
using ::testing::HasSubstr;
using ::testing::Not;

class NoticesScriptTest : public ::testing::Test {
protected:
    // The screen printed by each "show" step, in order.
    std::vector<std::string> shows() const {
        std::vector<std::string> out;
        for (const auto& step : scriptSteps(run.printed()))
            if (step.starts_with("> show"))
                out.push_back(screenOf(step));
        return out;
    }

    DemoScriptApp run; // the app against the demo server, as scripts/run starts it
    DemoServer& demo = run.demo;
    platform::testing::ScriptRunner& runner = run.runner();
};

TEST_F(NoticesScriptTest, TheNoticesScriptPagesOpensADetailAndDeletes) {
    std::ifstream script(platform::Config::assetsDir() / "demo" / "notices.script");
    ASSERT_TRUE(script);
    ASSERT_TRUE(runner.run(script)) << run.printed();

    const auto shown = shows();
    ASSERT_EQ(shown.size(), 5u) << run.printed();
    // The newest page: the teacher's own notices only.
    EXPECT_THAT(shown[0], HasSubstr("我发布的班级通知"));
    EXPECT_THAT(shown[0], HasSubstr("周五下午开家长会，请同学们提醒家长准时到校。"));
    EXPECT_THAT(shown[0], Not(HasSubstr("王老师的通知。")));
    // The detail with who liked it.
    EXPECT_THAT(shown[2], HasSubstr("详情"));
    EXPECT_THAT(shown[2], HasSubstr("张小明觉得很赞"));
    // The personal notices.
    EXPECT_THAT(shown[4], HasSubstr("我发布的个人通知"));
    EXPECT_THAT(shown[4], HasSubstr("请两位同学明天早到十分钟，帮忙布置教室。"));
    EXPECT_THAT(shown[4], HasSubstr("发送至:张小明,王小红"));

    // The next page went from the last notice of the first; one notice was deleted for good.
    const auto pages = demo.server().requests("/v2/GetMyNotices");
    ASSERT_GE(pages.size(), 3u);
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const auto& r) { return r.field("time") != "0"; }));
    const auto deleted = demo.server().lastRequest("/v2/DelNotice");
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->field("UserID"), "1001");
    const std::string id = deleted->field("ID");
    EXPECT_THAT(shown[3], HasSubstr("删除成功"));
    FakeServer::Request detail;
    detail.form = {{"UserID", "1001"}, {"ID", id}, {"Sign", "1"}};
    detail.path = "/v2/GetNoticeDetail";
    EXPECT_FALSE(demo.answer(detail).contains("notice")) << "notice " << id << " is gone";
}

} // namespace
