// The answer demo script (assets/demo/answer.script) against the demo server, as scripts/run runs it: a
// student hands in an album photo from the homework detail, sees it listed, and opens an answer full screen.
#include "homework/DetailViewController.h"
#include "homework/PomavDetailPreviewViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/AppHarness.h"
#include "tests/support/DemoScriptApp.h"
#include "tests/support/demo/DemoServer.h"
#include "ui/GVZoomScrollView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

class AnswerScriptTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::NavigationController> homeworkTab() const {
        auto root = AppHarness::tabRoot(1);
        return root ? root->navigationController() : nullptr;
    }
    FakeServer::Request answersOf501() const {
        FakeServer::Request list;
        list.method = "POST";
        list.path = "/v2/GetUserTaskList";
        list.form = {{"userID", "2001"}, {"TaskID", "501"}, {"Sign", "1"}, {"TaskUserID", "1001"}};
        return list;
    }

    DemoScriptApp run; // the app against the demo server, as scripts/run starts it
    DemoServer& demo = run.demo;
};

TEST_F(AnswerScriptTest, AStudentHandsInAnAlbumPhotoAndSeesItListed) {
    ASSERT_EQ(demo.answer(answersOf501())["usertasks"].size(), 3u);
    ASSERT_TRUE(run.runScript("answer.script")) << run.printed();

    const auto shows = run.shows();
    ASSERT_EQ(shows.size(), 4u) << run.printed();
    EXPECT_THAT(shows[0], HasSubstr("拍下你做的手抄报"));
    EXPECT_THAT(shows[1], HasSubstr("<ImageSeeViewController>"));
    EXPECT_THAT(shows[1], HasSubstr("\"1/1\""));
    // The page's picture, read off the main thread, is on the printed screen: the step waits for it.
    EXPECT_THAT(shows[1], ::testing::ContainsRegex("ImageView image=jpeg [0-9]+x[0-9]+"));
    // The answer's picture, from the demo server, full screen.
    EXPECT_THAT(shows[3], HasSubstr("<PomavDetailPreviewViewController>"));
    EXPECT_THAT(shows[3], ::testing::ContainsRegex("image=[^ ]+\\.png")) << "named by its file on the server";
    // The server keeps the new answer, the detail lists it.
    const auto answers = demo.answer(answersOf501())["usertasks"];
    ASSERT_EQ(answers.size(), 4u);
    const auto added = answers.back();
    EXPECT_EQ(added["userid"], "2001");
    EXPECT_EQ(demo.server().requestCount("/v2/CheckUpload"), 1u);
    EXPECT_EQ(demo.server().requestCount("/v2/SetUserTask"), 1u);
    auto nav = homeworkTab();
    ASSERT_TRUE(nav);
    auto detail = std::dynamic_pointer_cast<DetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->cardOfAnswer(added["taskfileid"].get<std::string>()));
    // The third show lists it with the student's own answers, each with its delete button.
    const auto ownAnswers = [](const std::string& shown) {
        std::size_t count = 0;
        for (auto at = shown.find("Button \"删除\""); at != std::string::npos;
             at = shown.find("Button \"删除\"", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(ownAnswers(shows[0]), 1u);
    EXPECT_EQ(ownAnswers(shows[2]), 2u) << shows[2];
}

} // namespace
