// The homework detail's demo script (assets/demo/detail.script) against the demo server, as scripts/run runs it:
// the teacher's picture homework opened from the homework tab, with its answers, a like, a comment and a
// deletion.
#include "homework/DetailViewController.h"
#include "platform/core/Config.h"
#include "platform/testing/ScriptRunner.h"
#include "tests/support/DemoScriptApp.h"
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class DetailScriptTest : public ::testing::Test {
protected:
    DemoScriptApp run; // the app against the demo server, as scripts/run starts it
    DemoServer& demo = run.demo;
    platform::testing::ScriptRunner& runner = run.runner();
};

TEST_F(DetailScriptTest, TheDetailScriptLikesCommentsAndDeletesAnAnswer) {
    ASSERT_TRUE(run.runScript("detail.script")) << run.printed();

    std::vector<std::string> shows;
    const std::string text = run.printed();
    for (std::size_t at = text.find("> show"); at != std::string::npos;) {
        const std::size_t next = text.find("> show", at + 1);
        shows.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(shows.size(), 3u) << text;
    EXPECT_THAT(shows[0], HasSubstr("拍下你做的手抄报"));
    EXPECT_THAT(shows[0], HasSubstr("2人参与"));
    EXPECT_THAT(shows[0], HasSubstr("李明老师点评：颜色很漂亮"));
    EXPECT_THAT(shows[0], HasSubstr("张小明觉得很赞"));
    EXPECT_THAT(shows[1], HasSubstr("李明觉得很赞"));
    EXPECT_THAT(shows[1], HasSubstr("李明老师点评：构图很好"));
    EXPECT_THAT(shows[2], Not(HasSubstr("构图很好")));
    EXPECT_THAT(shows[2], HasSubstr("2人参与"));

    // The row's homework is the one the detail asked for.
    EXPECT_EQ(demo.server().lastRequest("/v2/GetTaskDetailNew")->field("TaskID"), "501");
    // The server acted on the classmate's second answer and keeps what was done.
    EXPECT_EQ(demo.server().lastRequest("/v2/SetSupport")->field("RelationID"), "5012");
    EXPECT_EQ(demo.server().lastRequest("/v2/SetTaskFileComment")->field("ID"), "5012");
    EXPECT_EQ(demo.server().lastRequest("/v2/DelMyTaskAnswers")->field("TaskFileID"), "5012");
    FakeServer::Request list;
    list.method = "POST";
    list.path = "/v2/GetUserTaskList";
    list.form = {{"userID", "1001"}, {"TaskID", "501"}, {"Sign", "1"}, {"TaskUserID", "1001"}};
    const auto reply = demo.answer(list);
    ASSERT_EQ(reply["usertasks"].size(), 2u);
    EXPECT_EQ(reply["usertasks"][0]["taskfileid"], "5011");
    EXPECT_EQ(reply["usertasks"][1]["taskfileid"], "5013");
}

} // namespace
