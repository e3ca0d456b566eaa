// The demo server's table: what scripts/run's app is answered with.
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using nlohmann::json;
using ::testing::HasSubstr;

namespace {

FakeServer::Request request(std::string method, std::string path, FakeServer::Fields form,
                            FakeServer::Fields query = {}) {
    FakeServer::Request r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.form = std::move(form);
    r.query = std::move(query);
    return r;
}

const json kRefused = {{"state", "0"}};

TEST(DemoServerTest, TheShippedTableLogsTheDemoUsersIn) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    struct Case {
        const char* account;
        const char* usertype;
        std::size_t classes;
    };
    for (const Case& c : {Case{"teacher", "2", 2}, Case{"student", "1", 1}}) {
        SCOPED_TRACE(c.account);
        json reply = demo.answer(
            request("POST", "/v2/Login", {{"UserID", c.account}, {"PWD", "demo123"}, {"From", "IOS"}, {"Sign", "1"}}));
        EXPECT_EQ(reply["state"], "1");
        const json& info = reply["myinfo"];
        for (const char* key : {"name", "head", "gradeclass", "signup", "usertype"})
            EXPECT_TRUE(info.contains(key) && info[key].is_string()) << key;
        EXPECT_EQ(info["usertype"], c.usertype);
        EXPECT_NE(info["gradeclass"], "");
        ASSERT_TRUE(reply["myclass"].is_array());
        ASSERT_EQ(reply["myclass"].size(), c.classes);
        for (const json& cls : reply["myclass"])
            for (const char* key : {"grade", "classid", "name"})
                EXPECT_TRUE(cls.contains(key)) << key;
    }
}

// A table with one login endpoint, one per-user endpoint named by another field, and one fixed reply.
class DemoTableTest : public ::testing::Test {
  protected:
    json table = json::parse(R"({
      "users": {
        "ann": {"password": "pw", "myinfo": {"name": "Ann"}, "points": 7},
        "bob": {"password": "pw2", "myinfo": {"name": "Bob"}}
      },
      "endpoints": {
        "Login": {"method": "POST", "password": "PWD", "reply": {"state": "1", "myinfo": "@myinfo"}},
        "GetPoints": {"user": "userid", "reply": {"state": 1, "list": ["@points", "@none"]},
                      "refused": {"state": "-1"}},
        "GetNews": {"reply": {"state": "1", "news": []}}
      }
    })");
};

TEST_F(DemoTableTest, AnswersFromTheTable) {
    DemoServer demo(table);
    struct Case {
        const char* what;
        FakeServer::Request request;
        json reply;
    };
    const json annLogin = {{"state", "1"}, {"myinfo", {{"name", "Ann"}}}};
    const Case cases[] = {
        {"login", request("POST", "/v2/Login", {{"UserID", "ann"}, {"PWD", "pw"}}), annLogin},
        {"two slashes", request("POST", "/v2//Login", {{"UserID", "ann"}, {"PWD", "pw"}}), annLogin},
        {"another user's password", request("POST", "/v2/Login", {{"UserID", "ann"}, {"PWD", "pw2"}}), kRefused},
        {"no password", request("POST", "/v2/Login", {{"UserID", "ann"}}), kRefused},
        {"empty password", request("POST", "/v2/Login", {{"UserID", "ann"}, {"PWD", ""}}), kRefused},
        {"unknown user", request("POST", "/v2/Login", {{"UserID", "eve"}, {"PWD", "pw"}}), kRefused},
        {"no user", request("POST", "/v2/Login", {{"PWD", "pw"}}), kRefused},
        {"other method", request("GET", "/v2/Login", {}, {{"UserID", "ann"}, {"PWD", "pw"}}), kRefused},
        {"per user", request("POST", "/v2/GetPoints", {{"userid", "ann"}}), {{"state", 1}, {"list", {7, ""}}}},
        {"per user, from the query",
         request("POST", "/v2/GetPoints", {}, {{"userid", "ann"}}),
         {{"state", 1}, {"list", {7, ""}}}},
        {"per user, unknown", request("POST", "/v2/GetPoints", {{"UserID", "ann"}}), {{"state", "-1"}}},
        {"fixed reply", request("GET", "/v2/GetNews", {}), {{"state", "1"}, {"news", json::array()}}},
        {"unknown endpoint", request("POST", "/v2/Nothing", {{"UserID", "ann"}}), kRefused},
        {"no endpoint", request("POST", "/v2/", {}), kRefused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(demo.answer(c.request), c.reply) << c.what;
}

TEST_F(DemoTableTest, ServesOverHttpAtTheGivenPort) {
    int port = 0;
    {
        DemoServer first(table);
        port = first.port();
    }
    DemoServer demo(table, port);
    EXPECT_EQ(demo.port(), port);
    EXPECT_EQ(demo.base(), "http://127.0.0.1:" + std::to_string(port));
}

TEST(DemoServerTable, RefusesATableOfAnotherShape) {
    for (const char* text : {R"([])", R"({"users": {}})", R"({"endpoints": {}})", R"({"users": [], "endpoints": {}})",
                             R"({"users": {"a": 1}, "endpoints": {}})", R"({"users": {}, "endpoints": {"X": {}}})",
                             R"({"users": {}, "endpoints": {"X": {"reply": {}, "user": 1}}})"})
        EXPECT_THROW(DemoServer(json::parse(text)), std::runtime_error) << text;
    EXPECT_THROW(DemoServer::loadTable("/nonexistent/demo.json"), std::runtime_error);
}

} // namespace
