// The demo server's compose endpoints: the chunked file service and "SetFeedFileKey", whose posts the feed
// then shows.
#include "platform/core/Crypto.h"
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

FakeServer::Request request(const std::string& path, FakeServer::Fields fields) {
    FakeServer::Request r;
    r.method = "POST";
    r.path = path;
    r.form = std::move(fields);
    return r;
}

FakeServer::Request withPolicy(const std::string& path, const json& policy) {
    return request(path,
                   {{"Policy", platform::crypto::base64Encode(policy.dump())}, {"Signature", "x"}, {"Time", "1"}});
}

// A block as the uploader sends it: the policy as a plain part, then the bytes as a file part.
FakeServer::Request block(const std::string& token, int index, const std::string& bytes) {
    FakeServer::Request r;
    r.method = "POST";
    r.path = "/block/bput";
    const json policy = {{"SaveToken", token}, {"BlockIndex", std::to_string(index)}};
    r.parts = {{"Policy", "", "", platform::crypto::base64Encode(policy.dump())},
               {"FileData", "blob", "application/octet-stream", bytes}};
    return r;
}

class DemoComposeTest : public ::testing::Test {
protected:
    // Stores `bytes` in two blocks through the file service; returns the key.
    std::string upload(const std::string& bytes) {
        const std::string hash = platform::crypto::md5Hex(bytes);
        EXPECT_EQ(demo.answer(request("/Upload/ExistFile", {{"filekey", hash}}))["status"], 0);
        const json init = demo.answer(withPolicy("/block/init", {{"FileSize", std::to_string(bytes.size())},
                                                                 {"FileBlocks", "2"},
                                                                 {"FileType", "jpg"},
                                                                 {"FileHash", hash}}));
        EXPECT_EQ(init["Status"], 1);
        EXPECT_EQ(init["Host"], demo.base());
        const std::string token = init.value("SaveToken", "");
        const std::size_t half = bytes.size() / 2;
        // The second block first: the merge puts them in order.
        for (int index : {1, 0})
            EXPECT_EQ(
                demo.answer(block(token, index, index == 0 ? bytes.substr(0, half) : bytes.substr(half)))["Status"], 1);
        const json merged = demo.answer(withPolicy("/block/mkfile", {{"SaveToken", token}}));
        EXPECT_EQ(merged["Status"], 1);
        return merged.value("FileKey", "");
    }
    json post(FakeServer::Fields fields) { return demo.answer(request("/v2/SetFeedFileKey", std::move(fields))); }
    json page(const std::string& classes) {
        FakeServer::Request r;
        r.method = "GET";
        r.path = "/v2/GetQuans";
        r.query = {{"UserID", "teacher"}, {"GradeClass", classes}, {"Time", ""}};
        return demo.answer(r);
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())};
};

TEST_F(DemoComposeTest, APostWithStoredPhotosShowsFirstInEachOfItsClasses) {
    const std::string key = upload("not really a jpeg, but bytes all the same");
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(demo.answer(request(
                  "/Upload/ExistFile",
                  {{"filekey", platform::crypto::md5Hex("not really a jpeg, but bytes all the same")}}))["filekey"],
              key)
        << "a stored file is found again by its MD5";
    const json files = json::array(
        {{{"filename", "1"}, {"filekey", key}, {"filesize", "41"}, {"fileextension", "jpg"}, {"filetype", "12"}}});
    ASSERT_EQ(post({{"Userid", "1001"},
                    {"Type", "12"},
                    {"GradeClass", "701,702"},
                    {"Content", "新帖"},
                    {"files", files.dump()},
                    {"Sign", "1"}})["state"],
              "1");
    for (const char* classes : {"701", "702", "701,702"}) {
        const json reply = page(classes);
        ASSERT_FALSE(reply["quans"].empty()) << classes;
        const json& newest = reply["quans"][0];
        EXPECT_EQ(newest["content"], "新帖") << classes;
        EXPECT_EQ(newest["realname"], "李明");
        EXPECT_EQ(newest["head"], demo.base() + "/demo/pictures/head-teacher.png");
        ASSERT_EQ(newest["files"].size(), 1u);
        EXPECT_EQ(newest["files"][0]["smallurl"], demo.base() + "/demo/files/" + key + ".jpg");
        EXPECT_EQ(newest["files"][0]["ffid"], "1000") << "a numeric id, as the feed's photos have";
        EXPECT_EQ(newest["del"], "1");
    }
    EXPECT_EQ(page("703")["quans"].size(), 0u);
}

TEST_F(DemoComposeTest, WhatCannotBePostedIsRefused) {
    struct Case {
        const char* name;
        FakeServer::Fields fields;
    };
    const Case cases[] = {
        {"unknown user", {{"Userid", "9999"}, {"Type", "11"}, {"GradeClass", "701"}, {"Content", "x"}}},
        {"nothing to post", {{"Userid", "1001"}, {"Type", "11"}, {"GradeClass", "701"}, {"Content", ""}}},
        {"a file key never stored",
         {{"Userid", "1001"},
          {"Type", "12"},
          {"GradeClass", "701"},
          {"Content", "x"},
          {"files", R"([{"filekey":"nope","fileextension":"jpg"}])"}}},
        {"files that are not a list",
         {{"Userid", "1001"}, {"Type", "12"}, {"GradeClass", "701"}, {"Content", "x"}, {"files", "{"}}},
    };
    const std::size_t before = page("701")["quans"].size();
    for (const Case& c : cases)
        EXPECT_EQ(post(c.fields)["state"], "0") << c.name;
    EXPECT_EQ(page("701")["quans"].size(), before);
    EXPECT_EQ(post({{"Userid", "teacher"}, {"Type", "11"}, {"GradeClass", "701"}, {"Content", "只有文字"}})["state"],
              "1");
    EXPECT_EQ(page("701")["quans"][0]["content"], "只有文字");
}

TEST_F(DemoComposeTest, AMergeWithAMissingBlockOrTheWrongBytesStoresNothing) {
    const json init = demo.answer(withPolicy(
        "/block/init",
        {{"FileSize", "4"}, {"FileBlocks", "1"}, {"FileType", "jpg"}, {"FileHash", platform::crypto::md5Hex("abcd")}}));
    const std::string token = init.value("SaveToken", "");
    EXPECT_EQ(demo.answer(withPolicy("/block/mkfile", {{"SaveToken", token}}))["Status"], 0) << "no block came";
    const json again = demo.answer(withPolicy(
        "/block/init",
        {{"FileSize", "4"}, {"FileBlocks", "1"}, {"FileType", "jpg"}, {"FileHash", platform::crypto::md5Hex("abcd")}}));
    const std::string second = again.value("SaveToken", "");
    EXPECT_EQ(demo.answer(block(second, 0, "abce"))["Status"], 1);
    EXPECT_EQ(demo.answer(withPolicy("/block/mkfile", {{"SaveToken", second}}))["Status"], 0)
        << "not the announced file";
    EXPECT_EQ(demo.answer(request("/Upload/ExistFile", {{"filekey", platform::crypto::md5Hex("abce")}}))["status"], 0);
    EXPECT_EQ(demo.answer(withPolicy("/block/mkfile", {{"SaveToken", "unknown"}}))["Status"], 0);
    EXPECT_EQ(demo.answer(request("/block/init", {{"Policy", "not base64 json"}}))["Status"], 0);
}

} // namespace
