// The demo server's filing endpoints, asked as the app asks them: the lists from the demo table, uploads
// that must match their announced size and a unit of the table, and moves of the user's own files only.
#include "tests/support/demo/DemoServer.h"

#include <gtest/gtest.h>

namespace {

FakeServer::Request post(const std::string& path, FakeServer::Fields form, FakeServer::Fields query = {},
                         std::string body = {}) {
    FakeServer::Request r;
    r.method = "POST";
    r.path = path;
    r.form = std::move(form);
    r.query = std::move(query);
    r.body = std::move(body);
    r.bodySize = r.body.size();
    return r;
}

FakeServer::Request upload(const std::string& user, const std::string& type, const std::string& size,
                           const std::string& unit, std::string body) {
    return post(
        "/muploadv2.ashx", {},
        {{"U", user}, {"type", type}, {"", ""}, {"Size", size}, {"Name", "a" + type}, {"flag", "1"}, {"aid", unit}},
        std::move(body));
}

class DemoFilingTest : public ::testing::Test {
protected:
    static constexpr const char* kUnit = "RJ7YW0100000000000001";
    static constexpr const char* kOtherUnit = "RJ7YW0200000000000001";
    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())};
};

TEST_F(DemoFilingTest, TheListsComeFromTheTable) {
    const auto editions = demo.answer(post("/v2/GetMyEditions", {{"UserID", "teacher"}, {"Sign", "1"}}));
    EXPECT_EQ(editions["state"], "1");
    ASSERT_GE(editions["editions"].size(), 2u);
    EXPECT_EQ(editions["editions"][0]["ecode"], "RJ7YW01");
    const auto units =
        demo.answer(post("/v2/GetMyEditionUnits", {{"UserID", "1001"}, {"UnitCode", "RJ7YW01"}, {"Sign", "1"}}));
    EXPECT_EQ(units["state"], "1");
    EXPECT_EQ(units["units"][1]["ucode"], kUnit);
    EXPECT_EQ(demo.answer(post("/v2/GetMyEditionUnits", {{"UserID", "1001"}, {"UnitCode", "NOPE"}}))["state"], "0");
    EXPECT_EQ(demo.answer(post("/v2/GetMyEditions", {{"UserID", "nobody"}}))["state"], "0");
}

TEST_F(DemoFilingTest, AnUploadIsTakenOnlyWhenItsSizeTypeAndUnitHold) {
    EXPECT_EQ(demo.answer(upload("teacher", ".mp3", "4", kUnit, "ID3"))["state"], "0") << "size";
    EXPECT_EQ(demo.answer(upload("teacher", ".exe", "3", kUnit, "ID3"))["state"], "0") << "type";
    EXPECT_EQ(demo.answer(upload("teacher", ".mp3", "3", "RJ7YW01-1", "ID3"))["state"], "0") << "a heading";
    EXPECT_EQ(demo.answer(upload("nobody", ".mp3", "3", kUnit, "ID3"))["state"], "0") << "user";
    EXPECT_TRUE(demo.filing().files().empty());

    const auto taken = demo.answer(upload("teacher", ".mp3", "3", kUnit, "ID3"));
    EXPECT_EQ(taken["state"], "1");
    EXPECT_EQ(taken["id"], "DF1");
    EXPECT_EQ(taken["url"], demo.base() + "/demo/files/DF1.mp3");
    ASSERT_EQ(demo.filing().files().size(), 1u);
    EXPECT_EQ(demo.filing().files()[0].owner, "1001");
    EXPECT_EQ(demo.answer(upload("teacher", ".jpg", "1", "000000000000000000000", "x"))["state"], "1")
        << "the edition of other teaching work is its own unit";
}

TEST_F(DemoFilingTest, OnlyTheOwnerMovesAFileAndOnlyToAUnitOfTheTable) {
    ASSERT_EQ(demo.answer(upload("teacher", ".mp3", "3", kUnit, "ID3"))["state"], "1");
    auto move = [&](const std::string& user, const std::string& fid, const std::string& unit) {
        return demo.answer(
            post("/v2/SetMyFileUnitCode", {{"UserID", user}, {"UnitCode", unit}, {"FID", fid}, {"Sign", "1"}}));
    };
    EXPECT_EQ(move("student", "DF1", kOtherUnit)["state"], "0");
    EXPECT_EQ(move("teacher", "DF9", kOtherUnit)["state"], "0");
    EXPECT_EQ(move("teacher", "DF1", "NOPE")["state"], "0");
    EXPECT_EQ(demo.filing().files()[0].unit, kUnit);
    EXPECT_EQ(move("1001", "DF1", kOtherUnit)["state"], "1");
    EXPECT_EQ(demo.filing().files()[0].unit, kOtherUnit);
}

} // namespace
