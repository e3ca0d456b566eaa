// The publish demo script (assets/demo/publish.script) against the demo server, as scripts/run runs it: a
// picture homework with an album photo, uploaded to the demo file service and listed first in the homework
// tab, then a class notice that the sent notices list shows.
#include "homework/KWHomeWorkListViewController.h"
#include "homework/PomavTaskReleaseViewController.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/AppHarness.h"
#include "tests/support/DemoScriptApp.h"
#include "tests/support/ScriptSteps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

class PublishScriptTest : public ::testing::Test {
protected:
    DemoScriptApp run;
};

TEST_F(PublishScriptTest, TheScriptPublishesAHomeworkWithItsPhotoAndAClassNotice) {
    ASSERT_TRUE(run.runScript("publish.script")) << run.printed();
    const auto shows = run.shows();
    ASSERT_EQ(shows.size(), 4u) << run.printed();
    EXPECT_THAT(shows[0], HasSubstr("画一幅秋天的树叶"));
    EXPECT_THAT(shows[0], HasSubstr("KWFileDisplayView")) << "the photo's tile";
    EXPECT_THAT(shows[1], HasSubstr("画一幅秋天的树叶")) << "the homework list shows the new homework";
    EXPECT_THAT(shows[1], ::testing::Not(HasSubstr("作业内容"))) << "the publish screen has gone";
    EXPECT_THAT(shows[2], HasSubstr("NRClassesViewController")) << "back on the class tab after the notice";
    EXPECT_THAT(shows[3], HasSubstr("下周一升旗仪式，请穿校服。")) << "the sent notices list it";
    EXPECT_THAT(shows[3], HasSubstr("七年级1班,七年级2班"));
    // The text was being edited until the tap beside it.
    std::string typed, tapped;
    for (const auto& step : scriptSteps(run.printed())) {
        if (step.rfind("> type 请输入作业要求", 0) == 0)
            typed = screenOf(step);
        else if (step.rfind("> tap 图片作业", 0) == 0)
            tapped = screenOf(step);
    }
    EXPECT_THAT(typed, HasSubstr("\"画一幅秋天的树叶\" [editing]"));
    EXPECT_THAT(tapped, HasSubstr("\"画一幅秋天的树叶\""));
    EXPECT_THAT(tapped, ::testing::Not(HasSubstr("[editing]")));

    // The homework went up with its photo, stored by the demo file service.
    const auto post = run.demo.server().lastRequest("/v2/SetTaskFileKey");
    ASSERT_TRUE(post) << run.printed();
    EXPECT_EQ(post->field("Type"), "21");
    EXPECT_EQ(post->field("GradeClass"), "7001");
    const auto files = nlohmann::json::parse(post->field("files"));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["fileextension"], "png");
    const auto notice = run.demo.server().lastRequest("/v2/SetNotice");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->field("GradeClass"), "7001,7002");
    EXPECT_EQ(run.demo.server().requestCount("/v2/SetTaskFileKey"), 1u);
    EXPECT_EQ(run.demo.server().requestCount("/v2/SetNotice"), 1u);
}

} // namespace
