// The demo server's table: what scripts/run's app is answered with.
#include "tests/support/demo/DemoServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/demo/DemoClockTestApi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <string>
#include <vector>

using nlohmann::json;
using ::testing::HasSubstr;

namespace {

// Builds a request as answer() takes it. The query defaults to empty, so most cases carry their
// fields in the form only; the "from the query" case shows the query is read as well.
FakeServer::Request request(std::string method, std::string path, FakeServer::Fields form,
                            FakeServer::Fields query = {}) {
    FakeServer::Request r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.form = std::move(form);
    r.query = std::move(query);
    return r;
}

// The generic refusal carries "0" as a text. An endpoint may name its own refusal instead, as
// GetPoints does with "-1". A repeated SetMyClass answers the number 2, which json equality keeps
// apart from the text "2".
const json kRefused = {{"state", "0"}};

TEST(DemoServerTest, TheShippedTableLogsTheDemoUsersIn) {
    // Reads the table file the demo server ships with, so these checks cover the accounts and
    // endpoints the app is answered with, not a table written here.
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    struct Case {
        const char* account;
        const char* usertype;
        std::size_t classes;
    };
    // Both demo accounts log in with the same password. The teacher is usertype "2" with two
    // classes, the student "1" with one.
    for (const Case& c : {Case{"teacher", "2", 2}, Case{"student", "1", 1}}) {
        SCOPED_TRACE(c.account);
        json reply = demo.answer(
            request("POST", "/v2/Login", {{"UserID", c.account}, {"PWD", "demo123"}, {"From", "IOS"}, {"Sign", "1"}}));
        EXPECT_EQ(reply["state"], "1");
        const json& info = reply["myinfo"];
        // A key that is present but holds a number or an object also fails here.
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

// A teacher without a class is led through the set-up: the subjects and grades are there, and once a
// class is added the login hands it out; a student without a class stays without one.
TEST(DemoServerTest, TheShippedTableSetsUpTheTeacherWithoutAClass) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    auto login = [&](const char* account) {
        return demo.answer(request("POST", "/v2/Login", {{"UserID", account}, {"PWD", "demo123"}}));
    };
    // Both accounts without a class still log in, with gradeclass present but empty rather than
    // missing.
    for (const char* account : {"newteacher", "newstudent"}) {
        SCOPED_TRACE(account);
        json reply = login(account);
        EXPECT_EQ(reply["state"], "1");
        EXPECT_EQ(reply["myinfo"]["gradeclass"], "");
    }
    EXPECT_EQ(login("newteacher")["myinfo"]["usertype"], "2");
    EXPECT_EQ(login("newstudent")["myinfo"]["usertype"], "1");

    // Two slashes after "/v2" reach the same endpoint as one, as the "two slashes" case checks
    // with a table of its own.
    json subjects = demo.answer(request("POST", "/v2//GetSubjects", {{"Sign", "1"}}));
    EXPECT_EQ(subjects["state"], "1");
    ASSERT_FALSE(subjects["subjects"].empty());
    for (const json& subject : subjects["subjects"])
        EXPECT_TRUE(subject["id"].is_string() && subject["name"].is_string()) << subject;
    json classes = demo.answer(request("POST", "/v2//GetClasses", {{"Sign", "1"}}));
    EXPECT_EQ(classes["state"], "1");
    ASSERT_FALSE(classes["grades"].empty());
    // classMax is the highest class number a grade takes, and SetMyClass refuses any number above
    // it.
    EXPECT_EQ(classes["classMax"], "20");
    // The reply lists only the subject whose id was sent, with its name from the table.
    EXPECT_EQ(
        demo.answer(request("POST", "/v2//SetSubject", {{"subid", "2"}, {"UserID", "newteacher"}, {"Sign", "1"}})),
        json({{"state", "1"}, {"subjects", {{{"id", "2"}, {"name", "数学"}}}}}));

    // Type "1" adds a class; in the next test, type "2" removes one. The code "8003" is a grade
    // digit followed by a three-digit class number, and the reply gives its display name.
    const FakeServer::Fields add = {{"gradeClass", "8003"}, {"userid", "newteacher"}, {"type", "1"}, {"Sign", "1"}};
    EXPECT_EQ(demo.answer(request("POST", "/v2//SetMyClass", add)),
              json({{"state", "1"}, {"gradeClasses", {{{"name", "八年级3班"}, {"gradeClass", "8003"}}}}}));
    EXPECT_EQ(login("newteacher")["myinfo"]["gradeclass"], "8003");
    // Adding a class the teacher already has answers state 2 as a number, and the login that
    // follows shows the list unchanged.
    EXPECT_EQ(demo.answer(request("POST", "/v2//SetMyClass", add)), json({{"state", 2}}));
    EXPECT_EQ(login("newteacher")["myinfo"]["gradeclass"], "8003") << "a class is not added twice";
    EXPECT_EQ(login("newstudent")["myinfo"]["gradeclass"], "");
    // The file keeps the accounts as they were for the next start.
    DemoServer fresh(DemoServer::loadTable(DemoServer::defaultTableFile()));
    // A server newly built from the same file shows the empty gradeclass again, so SetMyClass
    // changes only the running server's copy of the table.
    EXPECT_EQ(fresh.answer(
                  request("POST", "/v2/Login", {{"UserID", "newteacher"}, {"PWD", "demo123"}}))["myinfo"]["gradeclass"],
              "");
}

TEST(DemoServerTest, TheTeachersSubjectAndClassesChangeAndLastWhileTheServerRuns) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    auto ask = [&](const char* endpoint, FakeServer::Fields form) {
        return demo.answer(request("POST", std::string("/v2//") + endpoint, std::move(form)));
    };
    // "1001" and "teacher" name the same record: classes set through userid "1001" show up in the
    // teacher's login.
    EXPECT_EQ(ask("GetSubjects", {{"UserID", "1001"}, {"Sign", "1"}})["subjects"],
              json::array({{{"id", "1"}, {"name", "语文"}}}));
    EXPECT_EQ(ask("GetMyClass", {{"UserID", "teacher"}, {"Sign", "1"}})["myclass"],
              json::array(
                  {{{"name", "七年级1班"}, {"gradeClass", "7001"}}, {{"name", "七年级2班"}, {"gradeClass", "7002"}}}));

    auto setClass = [&](const char* code, const char* type) {
        return ask("SetMyClass", {{"gradeClass", code}, {"userid", "1001"}, {"type", type}, {"Sign", "1"}});
    };
    // Removing 7001 from 7001 and 7002 leaves only 7002, and the reply lists what remains.
    EXPECT_EQ(setClass("7001", "2"),
              json({{"state", "1"}, {"gradeClasses", {{{"name", "七年级2班"}, {"gradeClass", "7002"}}}}}));
    // Removing a class that is no longer there answers the number 2, just as a repeated add does.
    EXPECT_EQ(setClass("7001", "2"), json({{"state", 2}})) << "deleted already";
    // Only a grade of "GetClasses" and a class number from 1 to its "classMax".
    for (const char* code : {"6001", "7000", "7021", "70", "7abc"})
        EXPECT_EQ(setClass(code, "1")["state"], "0") << code;
    // The refused codes are 6001 (a grade not offered), 7000 (class 0), 7021 (above classMax 20),
    // "70" (too short) and "7abc" (not digits). 9020 is grade 9, class 20, the highest allowed,
    // and it lands at index 1 after 7002.
    EXPECT_EQ(setClass("9020", "1")["gradeClasses"][1], json({{"name", "九年级20班"}, {"gradeClass", "9020"}}));
    const json login = demo.answer(request("POST", "/v2/Login", {{"UserID", "teacher"}, {"PWD", "demo123"}}));
    // The record's gradeclass joins the codes with commas in the order they were added, and
    // myclass has one entry per code.
    EXPECT_EQ(login["myinfo"]["gradeclass"], "7002,9020");
    EXPECT_EQ(login["myclass"].size(), 2u);

    // Accepted feedback is kept by the server. Empty content and an unknown user are refused with
    // "0" and store nothing, so feedback() holds only the one text.
    EXPECT_EQ(ask("SetFeedBack", {{"UserID", "1001"}, {"Content", "很好"}, {"Sign", "1"}}), json({{"state", "1"}}));
    EXPECT_EQ(ask("SetFeedBack", {{"UserID", "1001"}, {"Content", ""}, {"Sign", "1"}})["state"], "0");
    EXPECT_EQ(ask("SetFeedBack", {{"UserID", "nobody"}, {"Content", "x"}, {"Sign", "1"}})["state"], "0");
    EXPECT_EQ(demo.feedback(), json::array({"很好"}));
}

// A table with one login endpoint, one per-user endpoint named by another field, and one fixed reply.
class DemoTableTest : public ::testing::Test {
protected:
    // A reply value starting with "@" is filled from the asking user's record. "password" names
    // the form field checked against the user's password, and "user" names the field that picks
    // the user; Login names none and is read by UserID.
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
    // A record field that is missing, such as "@none", becomes an empty text. A request lacking
    // the endpoint's user field ("UserID" sent instead of "userid") gets that endpoint's own
    // refusal. An endpoint without "method" answers GET, while Login's POST refuses it.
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
    // Port 0 lets the first server get a port. The block destroys that server, so the second can
    // be asked for the same port and must report it back.
    int port = 0;
    {
        DemoServer first(table);
        port = first.port();
    }
    DemoServer demo(table, port);
    EXPECT_EQ(demo.port(), port);
    EXPECT_EQ(demo.base(), "http://127.0.0.1:" + std::to_string(port));
}

// A large reply goes as it is, even to a client that takes compressed replies: compressing a page of a
// thousand posts costs seconds, sending it to 127.0.0.1 a fraction of one.
TEST_F(DemoTableTest, ALargeReplyIsSentUncompressed) {
    // Two thousand posts make the body large. The client offers br, gzip and deflate, yet the
    // reply must carry no Content-Encoding header and must still hold every post.
    json posts = json::array();
    for (int i = 0; i < 2000; ++i)
        posts.push_back({{"id", std::to_string(i)}, {"content", "春游的照片，大家看看！"}});
    table["endpoints"]["GetNews"]["reply"]["news"] = posts;
    DemoServer demo(table);
    httplib::Client client("127.0.0.1", demo.port());
    const auto reply = client.Get("/v2/GetNews", {{"Accept-Encoding", "br, gzip, deflate"}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_FALSE(reply->has_header("Content-Encoding")) << reply->get_header_value("Content-Encoding");
    EXPECT_EQ(json::parse(reply->body)["news"].size(), 2000u);
}

// The records' times count back from the start the server is given (the app's manual clock), or else from
// the real time at its making: "minutesAgo" becomes a time that many minutes before it, written in China
// time as the platform's servers write theirs. The real time is the test's.
TEST(DemoServerClock, TheArticlesTimesCountBackFromTheServersStart) {
    // list[0] is the newest article of the shipped table's school 2001, asked for with Time "0".
    const auto firstTime = [](DemoServer& demo) {
        return demo.answer(
            request("POST", "/v2/GetWeiJiaoYu", {{"schoolid", "2001"}, {"Time", "0"}}))["list"][0]["time"];
    };
    {
        // A second turns between any two readings of the real time: the start stands all the same.
        DemoClockTestApi realTime(1'765'000'000 + 3600, 1);
        // The second argument is the port, as in ServesOverHttpAtTheGivenPort; the third is the
        // start the times count back from.
        DemoServer fixed(DemoServer::loadTable(DemoServer::defaultTableFile()), 0, 1'765'000'000); // 13:46:40 China
        EXPECT_EQ(firstTime(fixed), "2025-12-06 13:46:10") << "the newest article is half a minute old";
        // Moving the test's real time by 600 seconds leaves the stamp as it was, because a given
        // start does not follow the real time.
        realTime.advance(600);
        EXPECT_EQ(firstTime(fixed), "2025-12-06 13:46:10") << "ten minutes passed in real time";
    }
    // With no start given, the server takes the real time at its making, one hour after the start
    // above. The same article therefore reads 14:46:10, an hour after 13:46:10.
    DemoClockTestApi realTime(1'765'000'000 + 3600);
    DemoServer today(DemoServer::loadTable(DemoServer::defaultTableFile()));
    EXPECT_EQ(firstTime(today), "2025-12-06 14:46:10");
}

// The machine's zone changes nothing: the stamps are China time on a machine anywhere.
TEST(DemoServerClock, TheStampsAreChinaTimeInEveryZone) {
    // The zones run from behind UTC to UTC+14, plus China's own, and each must give the same text
    // as the fixed start.
    for (const char* zone : {"UTC", "America/New_York", "Pacific/Kiritimati", "Asia/Shanghai"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone machine(zone);
        DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()), 0, 1'765'000'000); // 13:46:40 China
        const json articles =
            demo.answer(request("POST", "/v2/GetWeiJiaoYu", {{"schoolid", "2001"}, {"Time", "0"}}))["list"];
        ASSERT_FALSE(articles.empty());
        EXPECT_EQ(articles[0]["time"], "2025-12-06 13:46:10");
    }
}

TEST_F(DemoTableTest, AddsARequestFieldToTheUsersRecord) {
    // gradeclass starts as the text "701" and tags as an empty array, so the add map meets a text,
    // an array and a missing member.
    table["users"]["ann"]["myinfo"]["gradeclass"] = "701";
    table["users"]["ann"]["tags"] = json::array();
    // Each key of "add" is a JSON Pointer into the user's record, and each value is the request
    // field whose value goes there. A text gets the value appended after a comma, an array gets it
    // pushed, and a missing member is made as a text.
    table["endpoints"]["Join"] = json::parse(R"({"user": "userid", "add": {"/myinfo/gradeclass": "class",
                                                 "/tags": "class", "/myinfo/last": "class"},
                                                 "reply": {"state": "1", "myinfo": "@myinfo", "tags": "@tags"}})");
    table["endpoints"]["Bad"] = json::parse(R"({"user": "userid", "add": {"/password/x": "class"},
                                                "reply": {"state": "1"}})");
    DemoServer demo(table);
    json reply = demo.answer(request("POST", "/v2/Join", {{"userid", "ann"}, {"class", "702"}}));
    EXPECT_EQ(reply["myinfo"]["gradeclass"], "701,702");
    EXPECT_EQ(reply["myinfo"]["last"], "702") << "made where there was nothing";
    EXPECT_EQ(reply["tags"], json({"702"}));
    reply = demo.answer(request("POST", "/v2/Join", {{"userid", "ann"}, {"class", "701"}}));
    EXPECT_EQ(reply["myinfo"]["gradeclass"], "701,702") << "already one of the items";
    // Login reads the same record, so the added class lasts for later requests.
    EXPECT_EQ(demo.answer(request("POST", "/v2/Login", {{"UserID", "ann"}, {"PWD", "pw"}}))["myinfo"]["gradeclass"],
              "701,702");

    const auto before = demo.answer(request("POST", "/v2/Login", {{"UserID", "bob"}, {"PWD", "pw2"}}));
    // A request without the "class" field, an unknown user, and a pointer that runs through a text
    // are each refused with the generic reply.
    EXPECT_EQ(demo.answer(request("POST", "/v2/Join", {{"userid", "bob"}})), kRefused) << "no field to add";
    EXPECT_EQ(demo.answer(request("POST", "/v2/Join", {{"userid", "eve"}, {"class", "1"}})), kRefused);
    EXPECT_EQ(demo.answer(request("POST", "/v2/Bad", {{"userid", "bob"}, {"class", "1"}})), kRefused)
        << "no room in a text";
    // Bob's login is equal before and after, so the refused adds left his record unchanged.
    EXPECT_EQ(demo.answer(request("POST", "/v2/Login", {{"UserID", "bob"}, {"PWD", "pw2"}})), before);
}

TEST(DemoServerTable, RefusesATableOfAnotherShape) {
    // Each text breaks one rule: not an object; users or endpoints missing or not an object; a
    // user not an object; an endpoint without reply; user not a text; add not an object; an add
    // key not starting with "/"; an add value not a text; or "~2", which a JSON Pointer forbids
    // because "~" must be followed by 0 or 1.
    for (const char* text : {R"([])", R"({"users": {}})", R"({"endpoints": {}})", R"({"users": [], "endpoints": {}})",
                             R"({"users": {"a": 1}, "endpoints": {}})", R"({"users": {}, "endpoints": {"X": {}}})",
                             R"({"users": {}, "endpoints": {"X": {"reply": {}, "user": 1}}})",
                             R"({"users": {}, "endpoints": {"X": {"reply": {}, "add": []}}})",
                             R"({"users": {}, "endpoints": {"X": {"reply": {}, "add": {"a": "f"}}}})",
                             R"({"users": {}, "endpoints": {"X": {"reply": {}, "add": {"/a": 1}}}})",
                             R"({"users": {}, "endpoints": {"X": {"reply": {}, "add": {"/a~2": "f"}}}})"})
        EXPECT_THROW(DemoServer(json::parse(text)), std::runtime_error) << text;
    // A table file that cannot be read throws the same error type as a table of the wrong shape.
    EXPECT_THROW(DemoServer::loadTable("/nonexistent/demo.json"), std::runtime_error);
}

TEST(DemoServerSoundTest, TheRecordingEndpointsAnswerFromTheTable) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    const json done = {{"state", "1"}};
    // This endpoint sits under "/up/v2/" rather than "/v2/" and answers a fixed tfid from the
    // table.
    EXPECT_EQ(demo.answer(request("POST", "/up/v2/SetUserTaskFileKey", {{"U", "T1"}, {"files", "[]"}, {"sign", "1"}})),
              json({{"state", "1"}, {"tfid", "demo-answer-1"}}));
    for (const char* endpoint : {"/v2/SetMyFileName", "/v2/DelMyFileName"}) {
        SCOPED_TRACE(endpoint);
        // A known user and a FID are enough for success; an empty Name is still accepted.
        EXPECT_EQ(demo.answer(request("POST", endpoint, {{"UserID", "teacher"}, {"Name", ""}, {"FID", "F9"}})), done);
        // EXPECT_NE only requires the reply to differ from success, not to match a particular
        // refusal.
        EXPECT_NE(demo.answer(request("POST", endpoint, {{"UserID", "nobody"}, {"FID", "F9"}})), done);
        EXPECT_NE(demo.answer(request("POST", endpoint, {{"UserID", "teacher"}})), done) << "no file named";
    }
}

} // namespace
