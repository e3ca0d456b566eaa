// The demo server's homework: one store the lists and the detail answer from, what it answers from its state,
// and whom it refuses.
#include "tests/support/demo/DemoServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace {

using nlohmann::json;

// Each test gets a fresh server loaded from the default table, so deletions and additions in one
// test don't reach another.
class DemoHomeworkTest : public ::testing::Test {
protected:
    json ask(const std::string& endpoint, FakeServer::Fields form) {
        FakeServer::Request request;
        request.method = "POST";
        request.path = "/v2/" + endpoint;
        request.form = std::move(form);
        return demo.answer(request);
    }
    // Lists the answers of `task` as `user` sees them. The default is homework 501; the publisher
    // is always passed as 1001.
    json answers(const std::string& user, const std::string& task = "501") {
        return ask("GetUserTaskList", {{"userID", user}, {"TaskID", task}, {"Sign", "1"}, {"TaskUserID", "1001"}});
    }
    // Asks for a homework's detail, seen by 1001 unless another viewer is given.
    json detail(const std::string& task, const std::string& user = "1001") {
        return ask("GetTaskDetailNew", {{"userID", user}, {"TaskID", task}, {"Sign", "1"}});
    }
    // Every homework of these classes the lists show `user`, page after page.
    json listed(const std::string& user, const std::string& classes) {
        // Pages through GetMyTasks. The first request uses the cursor "0"/"0", and each later
        // request uses the time and id of the last row gathered so far. It stops on an empty page
        // or after 10 pages, so at most 10 pages are collected.
        json all = json::array();
        std::string time = "0", id = "0";
        for (int page = 0; page < 10; ++page) {
            const json reply =
                ask("GetMyTasks", {{"UserID", user}, {"GradeClass", classes}, {"Time", time}, {"Q_ID", id}});
            if (reply["tasks"].empty())
                break;
            for (const auto& task : reply["tasks"])
                all.push_back(task);
            time = all.back()["time"];
            id = all.back()["id"];
        }
        return all;
    }
    // The returned pointer points into `list`, so it is only dereferenced while that list lives.
    // The tests pass a temporary and dereference it within the same expression.
    static const json* withId(const json& list, const std::string& id) {
        auto found = std::find_if(list.begin(), list.end(), [&](const json& t) { return t["id"] == id; });
        return found != list.end() ? &*found : nullptr;
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())};
};

// Teacher 1001 sees seven homeworks across classes 7001 and 7002. Each one must match its detail
// field by field.
TEST_F(DemoHomeworkTest, EveryHomeworkListedIsTheHomeworkItsDetailShows) {
    const json list = listed("1001", "7001,7002");
    ASSERT_EQ(list.size(), 7u);
    for (const auto& row : list) {
        const json shown = detail(row["id"]);
        ASSERT_EQ(shown["state"], "1") << row["id"];
        EXPECT_EQ(shown["taskinfo"]["taskid"], row["id"]);
        for (const char* key : {"content", "type", "time", "userid", "realname", "gradeclass", "gradeclassname"})
            EXPECT_EQ(shown["taskinfo"][key], row[key]) << row["id"] << " " << key;
        // The count of who took part is the count of the answers' authors.
        std::set<std::string> authors;
        const json given = answers("1001", row["id"]);
        for (const auto& answer : given["usertasks"])
            authors.insert(answer["userid"].get<std::string>());
        // "partakenum" counts distinct authors, not answers: a student with two answers counts
        // once.
        EXPECT_EQ(row["partakenum"], std::to_string(authors.size())) << row["id"];
    }
    // The class names come from the publisher's class list, by the app's class codes.
    EXPECT_EQ((*withId(list, "501"))["gradeclassname"], "七年级1班");
    EXPECT_EQ((*withId(list, "502"))["gradeclassname"], "七年级2班");
    EXPECT_EQ((*withId(list, "501"))["realname"], "李明");
    EXPECT_EQ((*withId(list, "503"))["realname"], "王芳");
}

TEST_F(DemoHomeworkTest, TheHomeworkAndItsAnswersComeFromTheTable) {
    const json shown = detail("501", "2001");
    EXPECT_EQ(shown["state"], "1");
    EXPECT_EQ(shown["taskinfo"]["realname"], "李明");
    EXPECT_EQ(shown["taskinfo"]["type"], "21");
    // Stored picture paths come back prefixed with the server's base address.
    EXPECT_EQ(shown["attachments"][0]["bigurl"], demo.base() + "/demo/pictures/harbor.png");
    EXPECT_EQ(detail("999")["state"], "0");
    // An unknown viewer is refused even for an existing homework.
    EXPECT_EQ(detail("501", "nobody")["state"], "0");

    const json list = answers("2001");
    ASSERT_EQ(list["usertasks"].size(), 3u);
    EXPECT_EQ(list["usertasks"][0]["username"], "王小红");
    EXPECT_EQ(list["usertasks"][0]["head"], demo.base() + "/demo/pictures/head-classmate.png");
    EXPECT_EQ(list["usertasks"][0]["support"], "1") << "the student likes it";
    EXPECT_EQ(list["usertasks"][0]["supportlist"], "张小明");
    EXPECT_EQ(answers("1001")["usertasks"][0]["support"], "0");
}

TEST_F(DemoHomeworkTest, LikesCommentsAndDeletionsLastAndOnlyTheRightPeopleMayMakeThem) {
    // A like of an answer ("Type" 2) is the homework's, never the class circle's.
    const json liked =
        ask("SetSupport", {{"UserID", "1001"}, {"Type", "2"}, {"OPT", "1"}, {"Sign", "1"}, {"RelationID", "5011"}});
    // 1001's name follows the table's existing liker, and "supportnum" counts both.
    EXPECT_EQ(liked["supportlist"], "张小明,李明");
    EXPECT_EQ(liked["supportnum"], "2");
    EXPECT_EQ(
        ask("SetSupport", {{"UserID", "2001"}, {"Type", "2"}, {"RelationID", "5011"}, {"OPT", "2"}})["supportnum"],
        "1");

    // Only the publisher comments; a student deletes only the own answers; only the publisher deletes the homework.
    EXPECT_EQ(ask("SetTaskFileComment", {{"UserID", "2001"}, {"ID", "5011"}, {"Content", "x"}})["state"], "0");
    EXPECT_EQ(ask("SetTaskFileComment", {{"UserID", "1001"}, {"ID", "5011"}, {"Content", "好"}})["state"], "1");
    // In the table, 5011 is not 2001's answer and 5013 is, so only the second deletion goes
    // through.
    EXPECT_EQ(ask("DelMyTaskAnswers", {{"UserID", "2001"}, {"TaskFileID", "5011"}})["state"], "0");
    EXPECT_EQ(ask("DelMyTaskAnswers", {{"UserID", "2001"}, {"TaskFileID", "5013"}})["state"], "1");
    EXPECT_EQ(ask("DelTask", {{"UserID", "2001"}, {"ID", "501"}})["state"], "0");

    const json list = answers("1001");
    // Deleting 5013 leaves two of homework 501's three answers.
    ASSERT_EQ(list["usertasks"].size(), 2u);
    EXPECT_EQ(list["usertasks"][0]["comment"], "好");
    EXPECT_EQ(list["usertasks"][0]["supportlist"], "李明");
    // The student's answer gone, the homework is no longer done for him.
    EXPECT_EQ((*withId(listed("2001", "7001"), "501"))["completion"], "0");
    // The participant count is recounted from the remaining answers' authors, so the deletion also
    // lowers it.
    EXPECT_EQ((*withId(listed("2001", "7001"), "501"))["partakenum"], "1");
}

// After a deletion every read of the homework refuses, not only the detail.
TEST_F(DemoHomeworkTest, ADeletedHomeworkIsGoneFromTheListsAndTheDetail) {
    EXPECT_EQ(ask("DelTask", {{"UserID", "1001"}, {"ID", "501"}})["state"], "1");
    EXPECT_EQ(withId(listed("1001", "7001,7002"), "501"), nullptr);
    EXPECT_EQ(detail("501")["state"], "0");
    // Even the publisher's answer list for the deleted homework is refused.
    EXPECT_EQ(answers("1001")["state"], "0");
    // A like of an answer of the deleted homework is refused too.
    EXPECT_EQ(ask("SetSupport", {{"UserID", "1001"}, {"Type", "2"}, {"OPT", "1"}, {"RelationID", "5011"}})["state"],
              "0");
    EXPECT_EQ(ask("DelTask", {{"UserID", "1001"}, {"ID", "501"}})["state"], "0") << "already gone";
}

TEST_F(DemoHomeworkTest, HomeworkAndAnswersAddedWhileTheServerRunsShowEverywhere) {
    // Adds straight to the running server's store. The returned id is empty on failure, hence the
    // check that follows.
    const std::string id = demo.homework().addTask(
        {{"userid", "1001"}, {"type", "22"}, {"gradeclass", "7001"}, {"content", "读一首诗并录音。"}});
    ASSERT_FALSE(id.empty());

    // Now: the newest, first on the student's first page, not done yet.
    json first = ask("GetMyTasks", {{"UserID", "2001"}, {"GradeClass", "7001"}, {"Time", "0"}, {"Q_ID", "0"}});
    ASSERT_FALSE(first["tasks"].empty());
    EXPECT_EQ(first["tasks"][0]["content"], "读一首诗并录音。");
    EXPECT_EQ(first["tasks"][0]["completion"], "0");
    EXPECT_EQ(detail(id)["taskinfo"]["content"], "读一首诗并录音。");
    // A new homework starts with no answers.
    EXPECT_TRUE(answers("2001", id)["usertasks"].empty());

    const std::string answer = demo.homework().addAnswer(
        id, {{"userid", "2001"}, {"gradeclassname", "七年级1班"}, {"bigurl", "/demo/answers/new.mp3"}});
    ASSERT_FALSE(answer.empty());
    // An answer for an unknown homework is not stored, and "" is returned.
    EXPECT_EQ(demo.homework().addAnswer("999", {{"userid", "2001"}}), "") << "no such homework";
    first = ask("GetMyTasks", {{"UserID", "2001"}, {"GradeClass", "7001"}, {"Time", "0"}, {"Q_ID", "0"}});
    // Completion and participant count follow from the store at once, with no step in between.
    EXPECT_EQ(first["tasks"][0]["completion"], "1");
    EXPECT_EQ(first["tasks"][0]["partakenum"], "1");
    const json added = answers("2001", id)["usertasks"];
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]["taskfileid"], answer);
    EXPECT_EQ(added[0]["username"], "张小明");
    // The relative file path given to addAnswer is served under the server's base address.
    EXPECT_EQ(added[0]["bigurl"], demo.base() + "/demo/answers/new.mp3");
    EXPECT_EQ(added[0]["supportnum"], "0");

    // A used id is never given twice.
    const std::string again = demo.homework().addTask({{"id", id}, {"userid", "1001"}, {"gradeclass", "7001"}});
    EXPECT_NE(again, id);
    EXPECT_EQ(detail(id)["taskinfo"]["content"], "读一首诗并录音。");
    // The same holds for an answer's "taskfileid".
    EXPECT_NE(demo.homework().addAnswer(id, {{"taskfileid", answer}, {"userid", "2002"}}), answer);
}

// Reads on this thread interleave with 50 additions on another. The table holds no answers for
// 502, so a final count of exactly 50 means none was lost.
TEST_F(DemoHomeworkTest, AnswersMayBeAddedFromAnotherThreadWhileTheServerAnswers) {
    std::thread adding([&] {
        for (int i = 0; i < 50; ++i)
            demo.homework().addAnswer("502", {{"userid", "2002"}});
    });
    for (int i = 0; i < 50; ++i)
        (void)answers("1001", "502");
    // Joining first makes sure all 50 additions are done before the final count.
    adding.join();
    EXPECT_EQ(answers("1001", "502")["usertasks"].size(), 50u);
}

} // namespace
