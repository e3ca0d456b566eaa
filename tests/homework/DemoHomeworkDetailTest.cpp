// The demo server's homework detail: what it answers from its state, and whom it refuses.
#include "tests/support/demo/DemoServer.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Each test gets a fresh server, so the likes, comments and deletions one test makes are not seen
// by the next.
class DemoHomeworkDetailTest : public ::testing::Test {
protected:
    // Posts the form to "/v2/" plus the endpoint and returns the whole reply, including its
    // "state".
    json ask(const std::string& endpoint, FakeServer::Fields form) {
        FakeServer::Request request;
        request.method = "POST";
        request.path = "/v2/" + endpoint;
        request.form = std::move(form);
        return demo.answer(request);
    }
    json answers(const std::string& user) {
        return ask("GetUserTaskList", {{"userID", user}, {"TaskID", "301"}, {"Sign", "1"}, {"TaskUserID", "1001"}});
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())};
};

TEST_F(DemoHomeworkDetailTest, TheHomeworkAndItsAnswersComeFromTheTable) {
    const json detail = ask("GetTaskDetailNew", {{"userID", "2001"}, {"TaskID", "301"}, {"Sign", "1"}});
    EXPECT_EQ(detail["state"], "1");
    EXPECT_EQ(detail["taskinfo"]["realname"], "李老师");
    EXPECT_EQ(detail["taskinfo"]["type"], "21");
    EXPECT_EQ(detail["attachments"][0]["bigurl"], demo.base() + "/demo/pictures/harbor.png");
    // An unknown homework and an unknown user are both refused with state "0", not given an empty
    // detail.
    EXPECT_EQ(ask("GetTaskDetailNew", {{"userID", "2001"}, {"TaskID", "999"}})["state"], "0");
    EXPECT_EQ(ask("GetTaskDetailNew", {{"userID", "nobody"}, {"TaskID", "301"}})["state"], "0");

    const json list = answers("2001");
    ASSERT_EQ(list["usertasks"].size(), 3u);
    EXPECT_EQ(list["usertasks"][0]["username"], "王小红");
    EXPECT_EQ(list["usertasks"][0]["support"], "1") << "the student likes it";
    EXPECT_EQ(list["usertasks"][0]["supportlist"], "张小明");
    EXPECT_EQ(answers("1001")["usertasks"][0]["support"], "0");
}

TEST_F(DemoHomeworkDetailTest, LikesCommentsAndDeletionsLastAndOnlyTheRightPeopleMayMakeThem) {
    // A like of an answer ("Type" 2) is the detail's, never the class circle's.
    const json liked =
        ask("SetSupport", {{"UserID", "1001"}, {"Type", "2"}, {"OPT", "1"}, {"Sign", "1"}, {"RelationID", "3011"}});
    // The liker's name is appended after the table's existing liker, and the count follows the
    // names: one before, plus 1001, gives "2".
    EXPECT_EQ(liked["supportlist"], "张小明,李老师");
    EXPECT_EQ(liked["supportnum"], "2");
    // OPT "2" withdraws 2001's like, so one liker is left.
    EXPECT_EQ(
        ask("SetSupport", {{"UserID", "2001"}, {"Type", "2"}, {"RelationID", "3011"}, {"OPT", "2"}})["supportnum"],
        "1");

    // Only the publisher comments; a student deletes only the own answers; only the publisher deletes the homework.
    EXPECT_EQ(ask("SetTaskFileComment", {{"UserID", "2001"}, {"ID", "3011"}, {"Content", "x"}})["state"], "0");
    EXPECT_EQ(ask("SetTaskFileComment", {{"UserID", "1001"}, {"ID", "3011"}, {"Content", "好"}})["state"], "1");
    EXPECT_EQ(ask("DelMyTaskAnswers", {{"UserID", "2001"}, {"TaskFileID", "3011"}})["state"], "0");
    EXPECT_EQ(ask("DelMyTaskAnswers", {{"UserID", "2001"}, {"TaskFileID", "3013"}})["state"], "1");
    EXPECT_EQ(ask("DelTask", {{"UserID", "2001"}, {"ID", "301"}})["state"], "0");

    const json list = answers("1001");
    // Deleting 3013 leaves two of the three answers.
    ASSERT_EQ(list["usertasks"].size(), 2u);
    EXPECT_EQ(list["usertasks"][0]["comment"], "好");
    // After 2001's unlike, only 1001's name is left in the list.
    EXPECT_EQ(list["usertasks"][0]["supportlist"], "李老师");

    // The publisher's deletion succeeds, and afterwards even the publisher's detail request is
    // refused.
    EXPECT_EQ(ask("DelTask", {{"UserID", "1001"}, {"ID", "301"}})["state"], "1");
    EXPECT_EQ(ask("GetTaskDetailNew", {{"userID", "1001"}, {"TaskID", "301"}})["state"], "0");
}

} // namespace
