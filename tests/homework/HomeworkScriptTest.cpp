// The homework demo scripts (assets/demo/homework.script, homework-student.script) against the demo server,
// as scripts/run runs them: the teacher's pages, a delete and a row's detail, the student's list.
#include "homework/KWHomeWorkListViewController.h"
#include "platform/core/Config.h"
#include "platform/testing/ScriptRunner.h"
#include "tests/support/AppHarness.h"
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

class HomeworkScriptTest : public ::testing::Test {
protected:
    HomeworkScriptTest() {
        auto& config = h.app().context().config();
        config.set("mainApiBase", demo.base() + "/v2/");
        config.set("uploadApiBase", demo.base() + "/v2/");
        h.launch();
    }

    // The homework tab, once the tab bar has been built.
    std::shared_ptr<KWHomeWorkListViewController> homework() const {
        return h.tabBar() ? std::dynamic_pointer_cast<KWHomeWorkListViewController>(h.tabRoot(1)) : nullptr;
    }
    // Each line, as the harbor-quill binary runs it.
    bool runScript(const char* name) {
        std::ifstream in(platform::Config::assetsDir() / "demo" / name);
        if (!in)
            return false;
        bool ok = true;
        for (std::string line; std::getline(in, line);)
            ok = runner.runLine(line) && ok;
        return ok;
    }
    // What each "show" printed.
    std::vector<std::string> shows() const {
        std::vector<std::string> out;
        const std::string text = output.str();
        for (std::size_t at = text.find("> show"); at != std::string::npos;) {
            const std::size_t next = text.find("> show", at + 1);
            out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
        return out;
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())}; // outlives the app's requests
    AppHarness h{false};
    std::ostringstream output;
    ScriptRunner runner{h.screen(), output};
};

TEST_F(HomeworkScriptTest, TheTeacherPagesDeletesAndOpensAHomework) {
    ASSERT_TRUE(runScript("homework.script")) << output.str();
    const auto shown = shows();
    ASSERT_EQ(shown.size(), 5u) << output.str();

    // The first page: the five newest homework of both classes, another teacher's among them.
    EXPECT_THAT(shown[0], HasSubstr("拍下你做的手抄报"));
    EXPECT_THAT(shown[0], HasSubstr("朗读课文第三段并录音"));
    EXPECT_THAT(shown[0], HasSubstr("美术课：画一幅春天的画"));
    EXPECT_THAT(shown[0], HasSubstr("2人参与"));
    EXPECT_THAT(shown[0], Not(HasSubstr("观察今晚的月相")));
    // The second page joins it.
    EXPECT_THAT(shown[1], HasSubstr("观察今晚的月相并画下来"));
    EXPECT_THAT(shown[1], HasSubstr("拍下你做的手抄报"));
    // Deleted, and gone from the server too.
    EXPECT_THAT(shown[2], Not(HasSubstr("朗读课文第三段并录音")));
    EXPECT_THAT(shown[3], Not(HasSubstr("朗读课文第三段并录音")));
    EXPECT_THAT(shown[3], HasSubstr("拍下你做的手抄报"));
    // The row's detail: that homework, with the answers of its two students and the publisher's comment.
    EXPECT_THAT(shown[4], HasSubstr("拍下你做的手抄报"));
    EXPECT_THAT(shown[4], HasSubstr("王小红"));
    EXPECT_THAT(shown[4], HasSubstr("张小明"));
    EXPECT_THAT(shown[4], HasSubstr("李明老师点评：颜色很漂亮"));
    EXPECT_THAT(shown[4], Not(HasSubstr("观察今晚的月相")));
    EXPECT_EQ(demo.server().lastRequest("/v2/GetTaskDetailNew")->field("TaskID"), "501");
    EXPECT_EQ(demo.server().lastRequest("/v2/GetUserTaskList")->field("TaskID"), "501");

    // The pulls as the teacher sees them: what letting go does while held, refreshing once let go, and gone
    // again once the page has come (the teacher's list ends its pulls with the reply).
    const auto up = pullStagesOf(output.str(), "pull-up");
    EXPECT_THAT(up.held, HasSubstr("\"松开马上加载更多数据了\""));
    EXPECT_THAT(up.letGo, HasSubstr("\"正在帮你加载中\""));
    EXPECT_THAT(up.settled, Not(HasSubstr("正在帮你加载中")));
    const auto down = pullStagesOf(output.str(), "pull-down");
    EXPECT_THAT(down.held, HasSubstr("\"松开马上刷新了\""));
    EXPECT_THAT(down.letGo, HasSubstr("\"正在帮你刷新中\""));
    EXPECT_THAT(down.settled, Not(HasSubstr("正在帮你刷新中")));

    const auto deleted = demo.server().lastRequest("/v2/DelTask");
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->field("ID"), "502");
    EXPECT_EQ(deleted->field("UserID"), "1001");
    const auto first = demo.server().requests("/v2/GetMyTasks").front();
    EXPECT_EQ(first.field("GradeClass"), "7001,7002");

    // Another teacher's homework shows no delete button, and the server refuses it anyway.
    auto screen = homework();
    ASSERT_TRUE(screen);
    EXPECT_EQ(h.screen().findByTag(503), nullptr);
    FakeServer::Request refused;
    refused.method = "POST";
    refused.path = "/v2/DelTask";
    refused.form = {{"UserID", "1001"}, {"ID", "503"}, {"Sign", "1"}};
    EXPECT_EQ(demo.answer(refused), nlohmann::json({{"state", "0"}}));
}

TEST_F(HomeworkScriptTest, TheStudentSeesHisClassesHomeworkWithTheDoneMark) {
    ASSERT_TRUE(runScript("homework-student.script")) << output.str();
    const auto shown = shows();
    ASSERT_EQ(shown.size(), 2u) << output.str();
    for (const auto& screen : shown) {
        EXPECT_THAT(screen, HasSubstr("拍下你做的手抄报"));
        EXPECT_THAT(screen, HasSubstr("观察今晚的月相并画下来"));
        EXPECT_THAT(screen, HasSubstr("李明"));
        EXPECT_THAT(screen, HasSubstr("王芳"));
        EXPECT_THAT(screen, HasSubstr("已完成"));
        EXPECT_THAT(screen, Not(HasSubstr("朗读课文第三段并录音"))) << "class 2's homework";
    }
    EXPECT_EQ(demo.server().lastRequest("/v2/GetMyTasks")->field("GradeClass"), "7001");
    // The student's pull-up stays in view, saying it loads, until its 2-second follow-up.
    const auto up = pullStagesOf(output.str(), "pull-up");
    EXPECT_THAT(up.held, HasSubstr("\"松开马上加载更多数据了\""));
    EXPECT_THAT(up.letGo, HasSubstr("\"正在帮你加载中\""));
    EXPECT_THAT(up.settled, HasSubstr("\"正在帮你加载中\""));
    EXPECT_THAT(shown[1], Not(HasSubstr("正在帮你加载中")));
}

} // namespace
