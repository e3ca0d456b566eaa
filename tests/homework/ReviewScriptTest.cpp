// The review's demo script (assets/demo/review.script) against the demo server, as scripts/run runs it: the
// review of who finished with its reminder, then the home page's homework detail, reached from the home page's
// list, with a like, a comment, an answer deleted and a homework deleted.
#include "tests/support/DemoScriptApp.h"
#include "tests/support/demo/DemoServer.h"
#include "tests/support/demo/DemoTaskDetail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ReviewScriptTest : public ::testing::Test {
protected:
    DemoScriptApp run; // the app against the demo server, as scripts/run starts it
    DemoServer& demo = run.demo;

    nlohmann::json ask(const std::string& endpoint, FakeServer::Fields form) {
        FakeServer::Request request;
        request.method = "POST";
        request.path = "/v2/" + endpoint;
        request.form = std::move(form);
        return demo.answer(request);
    }
};

TEST_F(ReviewScriptTest, TheReviewScriptRemindsLikesCommentsAndDeletes) {
    ASSERT_TRUE(run.runScript("review.script")) << run.printed();
    const auto shows = run.shows();
    const std::string text = run.printed();
    ASSERT_EQ(shows.size(), 7u) << text;
    // The recording homework: the classmate answered, the student did not.
    EXPECT_THAT(shows[0], HasSubstr("未完成1/2"));
    EXPECT_THAT(shows[0], HasSubstr("已完成1/2"));
    EXPECT_THAT(shows[0], HasSubstr("张小明"));
    EXPECT_THAT(shows[0], HasSubstr("王小红"));
    // Reminded: back on the homework detail.
    EXPECT_THAT(shows[1], HasSubstr("背诵《春晓》。"));
    EXPECT_THAT(shows[1], Not(HasSubstr("未完成")));
    // The home page's second page lists both picture homework, whose rows open the detail.
    EXPECT_THAT(shows[2], HasSubstr("<KWHomePageViewController>"));
    EXPECT_THAT(shows[2], HasSubstr("拍下你做的手抄报，注意画面清晰。"));
    EXPECT_THAT(shows[2], HasSubstr("观察今晚的月相并画下来。"));
    // The home page's detail of the picture homework.
    EXPECT_THAT(shows[3], HasSubstr("<PomavDetailsViewController>"));
    EXPECT_THAT(shows[3], HasSubstr("李明老师"));
    EXPECT_THAT(text, Not(HasSubstr("老师老师"))) << "the demo names carry no title of their own";
    EXPECT_THAT(shows[3], HasSubstr("   2人参与"));
    EXPECT_THAT(shows[3], HasSubstr("发布至：七年级1班"));
    EXPECT_THAT(shows[3], HasSubstr("李明老师:颜色很漂亮"));
    EXPECT_THAT(shows[4], HasSubstr("李明老师:颜色用得好"));
    EXPECT_THAT(shows[4], Not(HasSubstr("颜色很漂亮")));
    EXPECT_THAT(shows[5], Not(HasSubstr("颜色用得好")));
    // The deleted homework is gone from the home page's list too; the other stays.
    EXPECT_THAT(shows[6], HasSubstr("<KWHomePageViewController>"));
    EXPECT_THAT(shows[6], Not(HasSubstr("观察今晚的月相并画下来")));
    EXPECT_THAT(shows[6], HasSubstr("拍下你做的手抄报，注意画面清晰。"));

    // The reminder went to the student, about the recording homework, quoted by characters.
    const auto messages = demo.messages().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["to"], "2001");
    EXPECT_EQ(messages[0]["tagid"], "22");
    EXPECT_EQ(messages[0]["relationid"], "506");
    EXPECT_EQ(messages[0]["content"], "老师布置的“背诵《春晓》。”作业已经好几天啦，要记得及时完成。");

    // The server acted on the classmate's second answer and keeps what was done.
    const auto liked = demo.server().lastRequest("/v2/SetSupport");
    ASSERT_TRUE(liked);
    EXPECT_EQ(liked->field("RelationID"), "5012");
    EXPECT_EQ(demo.server().lastRequest("/v2/SetTaskFileComment")->field("ID"), "5012");
    EXPECT_EQ(demo.server().lastRequest("/v2/DelMyTaskAnswers")->field("TaskFileID"), "5012");
    const auto participants = ask("GetTaskDetail", {{"UserID", "1001"}, {"TaskID", "501"}, {"Sign", "1"}});
    ASSERT_EQ(participants["users"].size(), 2u);
    ASSERT_EQ(participants["users"][0]["answers"].size(), 1u);
    EXPECT_EQ(participants["users"][0]["answers"][0]["id"], "5011");
    EXPECT_EQ(ask("GetTaskDetail", {{"UserID", "1001"}, {"TaskID", "507"}, {"Sign", "1"}})["state"], "0");
}

TEST_F(ReviewScriptTest, TheDemoServerTellsWhoFinishedFromTheAnswers) {
    const auto students =
        ask("GetTaskStudent", {{"UserID", "1001"}, {"TaskID", "501"}, {"GradeClass", "7001"}, {"Sign", "1"}});
    ASSERT_EQ(students["users"].size(), 2u);
    for (const auto& user : students["users"])
        EXPECT_EQ(user["state"], "1") << user;
    const auto none =
        ask("GetTaskStudent", {{"UserID", "1001"}, {"TaskID", "507"}, {"GradeClass", "7001,7002"}, {"Sign", "1"}});
    ASSERT_EQ(none["users"].size(), 2u);
    for (const auto& user : none["users"])
        EXPECT_EQ(user["state"], "0") << user;
    // A personal notice asks about no homework.
    const auto notice =
        ask("GetTaskStudent", {{"UserID", "1001"}, {"TaskID", "0"}, {"GradeClass", "7001"}, {"Sign", "1"}});
    for (const auto& user : notice["users"])
        EXPECT_EQ(user["state"], "0") << user;

    const auto detail = ask("GetTaskDetail", {{"UserID", "1001"}, {"TaskID", "501"}, {"Sign", "1"}});
    ASSERT_EQ(detail["state"], "1");
    EXPECT_EQ(detail["taskinfo"]["taskid"], "501");
    EXPECT_EQ(detail["taskinfo"]["realname"], "李明");
    EXPECT_EQ(detail["taskinfo"]["gradeclass"], "7001");
    EXPECT_EQ(detail["taskinfo"]["timename"].get<std::string>().size(), 11u);
    // The classmate first (two answers), then the student; each answer by its file id.
    ASSERT_EQ(detail["users"].size(), 2u);
    EXPECT_EQ(detail["users"][0]["userid"], "2002");
    EXPECT_EQ(detail["users"][0]["username"], "王小红");
    ASSERT_EQ(detail["users"][0]["answers"].size(), 2u);
    EXPECT_EQ(detail["users"][0]["answers"][0]["id"], "5011");
    EXPECT_EQ(detail["users"][0]["answers"][0]["supportlist"], "张小明");
    EXPECT_EQ(detail["users"][0]["answers"][1]["comment"], "颜色很漂亮");
    EXPECT_EQ(detail["users"][1]["answers"][0]["id"], "5013");
    EXPECT_EQ(ask("GetTaskDetail", {{"UserID", "nobody"}, {"TaskID", "501"}, {"Sign", "1"}})["state"], "0");
}

} // namespace
