// The personal-centre demo script (assets/demo/settings.script) against the demo server, as scripts/run
// runs it: the main subject and a class changed, the settings with the cache cleared, the about page with
// its version check, a feedback, the licence text, and the log-out.
#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "tests/support/DemoScriptApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

TEST(SettingsScriptTest, TheTeacherChangesSubjectAndClassesClearsTheCacheSendsFeedbackAndLogsOut) {
    DemoScriptApp run;
    ASSERT_TRUE(run.runScript("settings.script")) << run.printed();
    const auto shown = run.shows();
    ASSERT_EQ(shown.size(), 7u) << run.printed();
    // The subject and the classes the demo teacher starts with.
    EXPECT_THAT(shown[0], HasSubstr("主授科目和班级"));
    EXPECT_THAT(shown[0], HasSubstr("语文"));
    EXPECT_THAT(shown[0], HasSubstr("七年级2班"));
    // The new subject and the added class.
    EXPECT_THAT(shown[1], HasSubstr("数学"));
    EXPECT_THAT(shown[1], HasSubstr("八年级5班"));
    // The settings after clearing.
    EXPECT_THAT(shown[2], HasSubstr("清除缓存"));
    EXPECT_THAT(shown[2], HasSubstr(" MB"));
    EXPECT_THAT(shown[3], HasSubstr("PomaviV1.0"));
    EXPECT_THAT(shown[4], HasSubstr("许可协议"));
    EXPECT_THAT(shown[4], HasSubstr("一、使用许可")) << "the licence's own text";
    // The log-out sheet, its buttons in red.
    EXPECT_THAT(
        shown[5],
        HasSubstr("ActionSheet \"您确定要退出Pomavi吗?\" [退出账号 titleColor=#FF0000] [取消 titleColor=#FF0000]"));
    // Logged out: the login screen.
    EXPECT_THAT(shown[6], HasSubstr("登录"));

    EXPECT_EQ(run.demo.server().lastRequest("/v2//SetSubject")->field("subid"), "2");
    EXPECT_EQ(run.demo.server().lastRequest("/v2//SetMyClass")->field("gradeClass"), "8005");
    EXPECT_EQ(run.demo.feedback(), nlohmann::json::array({"作业提醒很好用"}));
    auto& settings = run.app.context().settings();
    EXPECT_EQ(settings.string("isAutoloadAudio"), "1");
    // The session kept the new classes until the log-out forgot the login reply.
    EXPECT_EQ(settings.value("myinfo")["gradeclass"], "7001,7002,8005");
    EXPECT_FALSE(settings.has("UserDic"));
}

} // namespace
