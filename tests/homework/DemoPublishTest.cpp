// The demo server's publishing: a homework goes into the homework lists, a class notice into the sent
// notices, and only a teacher's own classes, a text and stored files are taken.
#include "tests/support/demo/DemoServer.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Each test gets a fresh server, so what one test publishes is not listed in another.
class DemoPublishTest : public ::testing::Test {
protected:
    json ask(const std::string& endpoint, FakeServer::Fields form) {
        FakeServer::Request request;
        request.method = "POST";
        request.path = "/v2/" + endpoint;
        request.form = std::move(form);
        return demo.answer(request);
    }
    json firstTask(const std::string& user, const std::string& classes) {
        // Row 0 of the first page ("0"/"0" cursor) is the newest homework in those classes.
        return ask("GetMyTasks", {{"UserID", user}, {"GradeClass", classes}, {"Time", "0"}, {"Q_ID", "0"}})["tasks"][0];
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())};
};

TEST_F(DemoPublishTest, AHomeworkGoesToEachChosenClassAndANoticeToTheSentNotices) {
    // One request publishes to both classes listed, comma-separated, in "GradeClass".
    const json published =
        ask("SetTaskFileKey",
            {{"UserID", "1001"}, {"Type", "22"}, {"GradeClass", "7001,7002"}, {"Content", "朗读课文"}, {"sign", "1"}});
    EXPECT_EQ(published["state"], 1);
    const std::string id = published["info"]["id"];
    EXPECT_FALSE(id.empty());
    const json mine = firstTask("2001", "7001");
    EXPECT_EQ(mine["content"], "朗读课文") << "the student of the first class sees it first";
    EXPECT_EQ(mine["id"], id);
    // The class name and the publisher's real name are filled in by the server from the class code
    // and the user id.
    EXPECT_EQ(mine["gradeclassname"], "七年级1班");
    EXPECT_EQ(mine["realname"], "李明");
    EXPECT_EQ(firstTask("1001", "7002")["content"], "朗读课文") << "and the second class too";

    const json notice =
        ask("SetNotice", {{"UserID", "1001"}, {"GradeClass", "7002"}, {"Content", "明天春游"}, {"Sign", "1"}});
    EXPECT_EQ(notice["state"], 1);
    // Time "0" asks for the newest sent notices first, so the one just sent is row 0.
    const json sent = ask("GetMyNotices", {{"UserID", "1001"}, {"time", "0"}});
    ASSERT_FALSE(sent["notices"].empty());
    EXPECT_EQ(sent["notices"][0]["content"], "明天春游");
    EXPECT_EQ(sent["notices"][0]["gradeclassname"], "七年级2班");
    EXPECT_EQ(sent["notices"][0]["id"], notice["info"]["id"]);
}

TEST_F(DemoPublishTest, OnlyOwnClassesATextAndStoredFilesAreTaken) {
    // Each refusal case has a label for the failure message, an endpoint and a form.
    struct Case {
        const char* what;
        const char* endpoint;
        FakeServer::Fields form;
    };
    const Case cases[] = {
        {"another's class",
         "SetTaskFileKey",
         {{"UserID", "1001"}, {"Type", "21"}, {"GradeClass", "8001"}, {"Content", "x"}}},
        {"no class", "SetNotice", {{"UserID", "1001"}, {"GradeClass", ""}, {"Content", "x"}}},
        {"no text", "SetNotice", {{"UserID", "1001"}, {"GradeClass", "7001"}, {"Content", ""}}},
        {"no kind", "SetTaskFileKey", {{"UserID", "1001"}, {"Type", "10"}, {"GradeClass", "7001"}, {"Content", "x"}}},
        {"a file the service lacks",
         "SetTaskFileKey",
         {{"UserID", "1001"},
          {"Type", "21"},
          {"GradeClass", "7001"},
          {"Content", "x"},
          {"files", R"([{"filekey":"nokey","filetype":"21"}])"}}},
        {"nobody", "SetNotice", {{"UserID", "nobody"}, {"GradeClass", "7001"}, {"Content", "x"}}},
    };
    // Every case must be refused, and a failing case is named by its label.
    for (const Case& c : cases)
        EXPECT_EQ(ask(c.endpoint, c.form)["state"], "0") << c.what;
    // No refused homework reached class 7001's list.
    EXPECT_NE(firstTask("1001", "7001")["content"], "x");
}

} // namespace
