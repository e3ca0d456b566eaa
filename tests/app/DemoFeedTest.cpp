// The demo server's class circle: what users do to it shows in the replies that follow.
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

FakeServer::Request form(const std::string& endpoint, FakeServer::Fields fields) {
    FakeServer::Request r;
    r.method = "POST";
    r.path = "/v2/" + endpoint;
    r.form = std::move(fields);
    return r;
}

FakeServer::Request quans(const std::string& user, const std::string& classes, const std::string& time = "") {
    FakeServer::Request r;
    r.method = "GET";
    r.path = "/v2/GetQuans";
    r.query = {{"UserID", user}, {"GradeClass", classes}, {"Time", time},
               {"Type", "1"},    {"UserType", "1"},       {"Sign", "1"}};
    return r;
}

std::vector<std::string> ids(const json& reply) {
    std::vector<std::string> out;
    for (const auto& post : reply["quans"])
        out.push_back(post["id"]);
    return out;
}

const json* find(const json& reply, const std::string& id) {
    for (const auto& post : reply["quans"])
        if (post["id"] == id)
            return &post;
    return nullptr;
}

// Two users of class 1 ("ann" 11, "bob" 12) and three posts: ann's of class 1 with a picture, bob's of
// class 1, ann's of class 2; two a page.
class DemoFeedTest : public ::testing::Test {
protected:
    json table = json::parse(R"({
      "users": {
        "ann": {"userid": "11", "password": "pw", "myinfo": {"name": "Ann", "gradeclass": "1,2"}},
        "bob": {"userid": "12", "password": "pw", "myinfo": {"name": "Bob", "gradeclass": "1"}}
      },
      "endpoints": {"Login": {"method": "POST", "password": "PWD", "reply": {"state": "1", "myinfo": "@myinfo"}}},
      "feed": {"pageSize": 2, "posts": [
        {"id": "3", "userid": "11", "minutesAgo": 300, "gradeclass": "2", "content": "two"},
        {"id": "1", "userid": "11", "minutesAgo": 10, "gradeclass": "1", "content": "one", "head": "/demo/pictures/head-teacher.png",
         "files": [{"ffid": "7", "filetype": "12", "smallurl": "/demo/pictures/art.png", "bigurl": "/demo/pictures/art.png"}],
         "likers": ["12"], "comments": [{"id": "c9", "userid": "12", "content": "nice"}]},
        {"id": "2", "userid": "12", "minutesAgo": 100, "gradeclass": "1", "content": "bob's"}
      ]}
    })");
    DemoServer demo{table};
};

TEST_F(DemoFeedTest, PagesTheAskedClassesNewestFirstFromTheCursor) {
    json first = demo.answer(quans("ann", "1,2"));
    EXPECT_EQ(first["state"], "1");
    EXPECT_THAT(ids(first), ::testing::ElementsAre("1", "2"));
    const std::string cursor = first["quans"][1]["time"].get<std::string>().substr(0, 16);
    EXPECT_THAT(ids(demo.answer(quans("ann", "1,2", cursor))), ::testing::ElementsAre("3"));
    EXPECT_THAT(ids(demo.answer(quans("bob", "1"))), ::testing::ElementsAre("1", "2"));
    EXPECT_THAT(ids(demo.answer(quans("bob", "1", cursor))), ::testing::IsEmpty());
    // An account is also named by its numeric id; an unknown one is refused.
    EXPECT_EQ(demo.answer(quans("12", "1")), demo.answer(quans("bob", "1")));
    EXPECT_EQ(demo.answer(quans("nobody", "1")), (json{{"state", "0"}}));
}

TEST_F(DemoFeedTest, APostIsShownForTheUserWhoAsks) {
    const json annsPage = demo.answer(quans("ann", "1"));
    const json bobsPage = demo.answer(quans("bob", "1"));
    const json* forAnn = find(annsPage, "1");
    const json* forBob = find(bobsPage, "1");
    ASSERT_TRUE(forAnn && forBob);
    EXPECT_EQ((*forAnn)["realname"], "Ann");
    EXPECT_EQ((*forAnn)["del"], "1");
    EXPECT_EQ((*forBob)["del"], "0");
    EXPECT_EQ((*forAnn)["support"], "0");
    EXPECT_EQ((*forBob)["support"], "1");
    EXPECT_EQ((*forAnn)["supportnum"], 1);
    EXPECT_EQ((*forAnn)["supportlist"], "Bob");
    EXPECT_EQ((*forAnn)["comments"][0]["realname"], "Bob");
    EXPECT_FALSE(forAnn->contains("likers"));
    EXPECT_EQ((*forAnn)["head"], demo.base() + "/demo/pictures/head-teacher.png");
    EXPECT_EQ((*forAnn)["files"][0]["bigurl"], demo.base() + "/demo/pictures/art.png");
}

TEST_F(DemoFeedTest, LikesCommentsAndDeletionsShowInTheNextPage) {
    const json liked = demo.answer(
        form("SetSupport", {{"UserID", "ann"}, {"Type", "1"}, {"RelationID", "1"}, {"OPT", "1"}, {"Sign", "1"}}));
    EXPECT_EQ(liked, (json{{"state", "1"}, {"supportnum", 2}, {"supportlist", "Bob,Ann"}}));
    EXPECT_EQ((*find(demo.answer(quans("ann", "1")), "1"))["support"], "1");
    EXPECT_EQ(demo.answer(form("SetSupport", {{"UserID", "11"}, {"RelationID", "1"}, {"OPT", "2"}}))["supportlist"],
              "Bob");

    EXPECT_EQ(demo.answer(form("SetFeedComment",
                               {{"UserID", "ann"}, {"AutherUserID", "12"}, {"QuanID", "1"}, {"Content", "thanks"}})),
              (json{{"state", "1"}}));
    const json comments = (*find(demo.answer(quans("bob", "1")), "1"))["comments"];
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[1]["userid"], "11");
    EXPECT_EQ(comments[1]["realname"], "Ann");
    EXPECT_EQ(comments[1]["antherrealname"], "Bob");
    EXPECT_EQ(comments[1]["content"], "thanks");
    const std::string newId = comments[1]["id"];
    EXPECT_FALSE(newId.empty());

    // Only one's own comments and posts go.
    const json refused = {{"state", "0"}};
    EXPECT_EQ(demo.answer(form("DelFeedComment", {{"UserID", "bob"}, {"C_ID", newId}})), refused);
    EXPECT_EQ(demo.answer(form("DelFeedComment", {{"UserID", "ann"}, {"C_ID", ""}})), refused);
    EXPECT_EQ(demo.answer(form("DelFeedComment", {{"UserID", "ann"}, {"C_ID", newId}})), (json{{"state", "1"}}));
    EXPECT_EQ((*find(demo.answer(quans("bob", "1")), "1"))["comments"].size(), 1u);
    EXPECT_EQ(demo.answer(form("DelFeed", {{"UserID", "bob"}, {"QuanID", "1"}})), refused);
    EXPECT_EQ(demo.answer(form("DelFeed", {{"UserID", "ann"}, {"QuanID", "1"}})), (json{{"state", "1"}}));
    EXPECT_THAT(ids(demo.answer(quans("bob", "1"))), ::testing::ElementsAre("2"));
    EXPECT_EQ(demo.answer(form("SetSupport", {{"UserID", "ann"}, {"RelationID", "1"}, {"OPT", "1"}})), refused);
    EXPECT_EQ(demo.answer(form("GetNewNoticeCount", {{"userID", "ann"}, {"GradeClass", "1"}})),
              (json{{"state", "1"}, {"count", 0}}));
}

TEST(DemoFeedPictures, TheShippedFeedServesItsPicturesAndLogsInByNumericId) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    FakeServer::Request login = form("Login", {{"UserID", "1001"}, {"PWD", "demo123"}, {"From", "IOS"}, {"Sign", "1"}});
    EXPECT_EQ(demo.answer(login)["state"], "1");
    const json page = demo.answer(quans("teacher", "7001,7002"));
    ASSERT_FALSE(page["quans"].empty());
    std::size_t pictures = 0;
    for (const auto& post : page["quans"])
        for (const auto& file : post["files"]) {
            const std::string url = file["smallurl"];
            ASSERT_TRUE(url.starts_with(demo.base())) << url;
            ++pictures;
        }
    EXPECT_GT(pictures, 0u);
}

} // namespace
