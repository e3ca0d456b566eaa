// The homework detail's demo script (assets/demo/detail.script) against the demo server, as scripts/run runs it:
// the teacher's picture homework with its answers, a like, a comment and a deletion.
#include "homework/DetailViewController.h"
#include "platform/core/Config.h"
#include "platform/http/HttpWorker.h"
#include "platform/testing/ScriptRunner.h"
#include "tests/support/AppHarness.h"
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
    DetailScriptTest() {
        // The app of the harness, on the demo server instead of the harness's own.
        auto& config = h.app().context().config();
        config.set("mainApiBase", demo.base() + "/v2/");
        config.set("uploadApiBase", demo.base() + "/v2/");
        h.launch();
    }

    // Each line, then the run loop until every request of the app has its answer.
    bool runScript(std::istream& in) {
        bool ok = true;
        auto http = platform::HttpWorker::of(h.app().context());
        for (std::string line; std::getline(in, line);) {
            ok = runner.runLine(line) && ok;
            h.app().runUntil([&] { return http->pendingCount() == 0; });
            h.app().runLoop().runUntilIdle();
        }
        return ok;
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())}; // outlives the app's requests
    AppHarness h{false};
    std::ostringstream output;
    platform::testing::ScriptRunner runner{h.screen(), output, platform::testing::ScriptRunner::Options{10.0, 0.0}};
};

TEST_F(DetailScriptTest, TheDetailScriptLikesCommentsAndDeletesAnAnswer) {
    std::ifstream script(platform::Config::assetsDir() / "demo" / "detail.script");
    ASSERT_TRUE(script);
    ASSERT_TRUE(runScript(script)) << output.str();

    std::vector<std::string> shows;
    const std::string text = output.str();
    for (std::size_t at = text.find("> show"); at != std::string::npos;) {
        const std::size_t next = text.find("> show", at + 1);
        shows.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(shows.size(), 3u) << text;
    EXPECT_THAT(shows[0], HasSubstr("画一幅海港的风景画"));
    EXPECT_THAT(shows[0], HasSubstr("2人参与"));
    EXPECT_THAT(shows[0], HasSubstr("李老师老师点评：颜色很漂亮"));
    EXPECT_THAT(shows[0], HasSubstr("张小明觉得很赞"));
    EXPECT_THAT(shows[1], HasSubstr("李老师觉得很赞"));
    EXPECT_THAT(shows[1], HasSubstr("李老师老师点评：构图很好"));
    EXPECT_THAT(shows[2], Not(HasSubstr("构图很好")));
    EXPECT_THAT(shows[2], HasSubstr("2人参与"));

    // The server acted on the classmate's second answer and keeps what was done.
    EXPECT_EQ(demo.server().lastRequest("/v2/SetSupport")->field("RelationID"), "3012");
    EXPECT_EQ(demo.server().lastRequest("/v2/SetTaskFileComment")->field("ID"), "3012");
    EXPECT_EQ(demo.server().lastRequest("/v2/DelMyTaskAnswers")->field("TaskFileID"), "3012");
    FakeServer::Request list;
    list.method = "POST";
    list.path = "/v2/GetUserTaskList";
    list.form = {{"userID", "1001"}, {"TaskID", "301"}, {"Sign", "1"}, {"TaskUserID", "1001"}};
    const auto reply = demo.answer(list);
    ASSERT_EQ(reply["usertasks"].size(), 2u);
    EXPECT_EQ(reply["usertasks"][0]["taskfileid"], "3011");
    EXPECT_EQ(reply["usertasks"][1]["taskfileid"], "3013");
}

} // namespace
