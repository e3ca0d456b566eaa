// The class circle's demo script (assets/demo/circle.script) against the demo server, as scripts/run runs
// it: the feed with photos, likes and comments, a like and a comment made in it, a photo opened.
#include "circle/NRClassesViewController.h"
#include "circle/NRTrendTableView.h"
#include "circle/NRTrendsBigPhotosView.h"
#include "platform/core/Config.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "tests/support/AppHarness.h"
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using platform::testing::ScriptRunner;
using ::testing::HasSubstr;

class CircleScriptTest : public ::testing::Test {
protected:
    CircleScriptTest() {
        // The app of the harness, on the demo server instead of the harness's own.
        auto& config = h.app().context().config();
        config.set("mainApiBase", demo.base() + "/v2/");
        config.set("uploadApiBase", demo.base() + "/v2/");
        h.launch();
    }

    // The class tab, once the tab bar has been built.
    std::shared_ptr<NRClassesViewController> feed() const {
        return std::dynamic_pointer_cast<NRClassesViewController>(h.tabRoot(0));
    }
    // Each line, then the run loop until the class tab has its answers (the feed's requests show no HUD for
    // the runner to wait on).
    bool runScript(std::istream& in) {
        bool ok = true;
        for (std::string line; std::getline(in, line);) {
            ok = runner.runLine(line) && ok;
            h.app().runUntil([&] {
                auto screen = feed();
                return !screen || (demo.server().requestCount("/v2/GetQuans") > 0 && !screen->isWaitingForReplies());
            });
        }
        return ok;
    }
    std::string printed() const { return output.str(); }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())}; // outlives the app's requests
    AppHarness h{false};
    std::ostringstream output;
    ScriptRunner runner{h.screen(), output, ScriptRunner::Options{10.0, 0.0}};
};

TEST_F(CircleScriptTest, TheCircleScriptShowsTheFeedALikeAndAComment) {
    std::ifstream script(platform::Config::assetsDir() / "demo" / "circle.script");
    ASSERT_TRUE(script);
    ASSERT_TRUE(runScript(script)) << printed();

    // Every show: the feed after the login, after the like, after the comment, and the photo viewer.
    std::vector<std::string> shows;
    const std::string text = printed();
    for (std::size_t at = text.find("> show"); at != std::string::npos;) {
        const std::size_t next = text.find("> show", at + 1);
        shows.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(shows.size(), 4u) << text;
    EXPECT_THAT(shows[0], HasSubstr("周五下午开家长会"));
    EXPECT_THAT(shows[0], HasSubstr("NRTrendsPhotoView"));
    EXPECT_THAT(shows[0], HasSubstr("拍得真好")) << "the comments of the classmate's post";
    EXPECT_THAT(shows[1], HasSubstr("张小明,李老师")) << "the teacher's like joins the student's";
    EXPECT_THAT(shows[2], HasSubstr("家长会在三楼会议室"));
    EXPECT_THAT(shows[3], HasSubstr("NRTrendsBigPhotosView"));

    // The server keeps them: the next first page brings them back.
    const auto like = demo.server().lastRequest("/v2/SetSupport");
    ASSERT_TRUE(like);
    EXPECT_EQ(like->field("RelationID"), "101");
    EXPECT_EQ(like->field("OPT"), "1");
    const std::size_t pages = demo.server().requestCount("/v2/GetQuans");
    ASSERT_TRUE(feed()->trendTableView()->simulatePull(platform::ScrollEdge::Top));
    ASSERT_TRUE(h.app().runUntil(
        [&] { return demo.server().requestCount("/v2/GetQuans") > pages && !feed()->isWaitingForReplies(); }));
    const auto& notice = feed()->posts()[0];
    EXPECT_EQ(notice["id"], "101");
    EXPECT_EQ(notice["supportlist"], "张小明,李老师");
    ASSERT_EQ(notice["comments"].size(), 1u);
    EXPECT_EQ(notice["comments"][0]["content"], "家长会在三楼会议室");
    EXPECT_EQ(notice["comments"][0]["userid"], "1001");
    EXPECT_NE(notice["comments"][0]["id"], "") << "the server's copy has its id";
}

} // namespace
