// The demo server's hand-in of answers: whole files and file keys become answers of the homework detail.
#include "platform/core/Crypto.h"
#include "tests/support/demo/DemoServer.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Each test gets a fresh fixture and so a fresh server loaded from the default table, so an answer
// handed in by one test never shows in another.
class DemoAnswersTest : public ::testing::Test {
protected:
    // A whole-file step with the body as the file and its query made from it.
    json sendFile(const std::string& endpoint, const std::string& key, const std::string& body, std::string code = {}) {
        if (code.empty())
            code = platform::crypto::md5Hex(platform::crypto::base64Encode(body));
        FakeServer::Request request;
        request.method = "POST";
        request.path = "/up/v2/" + endpoint;
        // The key goes in "U", and "Size" is the body's byte count. The name and sign are fixed
        // for every request.
        request.query = {
            {"U", key}, {"Size", std::to_string(body.size())}, {"Name", "a-0.jpg"}, {"Filecode", code}, {"Sign", "1"}};
        request.body = body;
        return demo.answer(request);
    }
    // Lists the answers of homework 501 as user 2001 sees them, published by 1001, and keeps only
    // the "usertasks" array.
    json answers() {
        FakeServer::Request request;
        request.method = "POST";
        request.path = "/v2/GetUserTaskList";
        request.form = {{"userID", "2001"}, {"TaskID", "501"}, {"Sign", "1"}, {"TaskUserID", "1001"}};
        return demo.answer(request)["usertasks"];
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())};
};

TEST_F(DemoAnswersTest, AWholeFileBecomesAnAnswerOnceAndIsServed) {
    const std::string key = "1001|501|2001";
    const std::string photo = "\xFF\xD8 a photo";
    // Before the hand-in the server does not know this file code, so the check answers "0".
    EXPECT_EQ(sendFile("CheckUpload", key, photo)["state"], "0");
    const json sent = sendFile("SetUserTask", key, photo);
    ASSERT_EQ(sent["state"], "1");
    EXPECT_FALSE(sent["id"].get<std::string>().empty());
    EXPECT_EQ(sendFile("CheckUpload", key, photo)["state"], "1") << "known now";

    const json list = answers();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.back()["taskfileid"], sent["id"]);
    EXPECT_EQ(list.back()["userid"], "2001");
    EXPECT_EQ(list.back()["username"], "张小明");
    EXPECT_EQ(list.back()["bigurl"], sent["url"]);
    // The served file is named by its file code, so the same body always maps to the same address
    // under the server's base.
    EXPECT_EQ(sent["url"], demo.base() + "/demo/answers/" +
                               platform::crypto::md5Hex(platform::crypto::base64Encode(photo)) + ".jpg");
}

TEST_F(DemoAnswersTest, WhatDoesNotMatchOrNamesNoOneIsRefused) {
    // "0123" is not the code derived from "bytes", so the body and its code disagree.
    EXPECT_EQ(sendFile("SetUserTask", "1001|501|2001", "bytes", "0123")["state"], "0") << "wrong code";
    EXPECT_EQ(sendFile("SetUserTask", "1001|999|2001", "bytes")["state"], "0") << "no such homework";
    EXPECT_EQ(sendFile("SetUserTask", "1001|501|nobody", "bytes")["state"], "0") << "no such student";
    // "501" alone has none of the three '|' parts of an answer key.
    EXPECT_EQ(sendFile("CheckUpload", "501", "bytes")["state"], "0") << "not an answer key";
    FakeServer::Request handIn;
    handIn.method = "POST";
    handIn.path = "/up/v2/SetUserTaskFileKey";
    // This hand-in carries file keys as a JSON array in the form instead of a file body.
    handIn.form = {{"U", "1001|501|2001"}, {"files", R"([{"filekey":"unknown","filesize":"3"}])"}, {"sign", "1"}};
    EXPECT_EQ(demo.answer(handIn)["state"], "0") << "a key the file service does not hold";
    // None of the refused requests added an answer; only the table's three remain.
    EXPECT_EQ(answers().size(), 3u);
    // A key that names no student is left to the table's canned reply.
    handIn.form = {{"U", "T1"}, {"files", "[]"}, {"sign", "1"}};
    EXPECT_EQ(demo.answer(handIn)["tfid"], "demo-answer-1");
}

} // namespace
