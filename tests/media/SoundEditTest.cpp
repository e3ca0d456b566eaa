// The edit sheet of a filed recording: rename and delete against a fake main API, with the local rows and
// the MP3 following the server's answer.
#include "media/KWSoundPlayViewController.h"
#include "platform/core/Json.h"
#include "tests/media/SoundScreenFixture.h"
#include "tests/support/BadReplies.h"
#include "tests/support/FakeServer.h"

namespace {

using namespace platform;

std::vector<std::string> fieldNames(const FakeServer::Request& request) {
    std::vector<std::string> names;
    for (const auto& [name, value] : request.form)
        names.push_back(name);
    return names;
}

class SoundEditTest : public SoundScreenFixture {
protected:
    SoundEditTest() {
        app.context().config().set("mainApiBase", api.base() + "/v2/");
        SQlite3::defaultDBManager()->createTableSourceUrl();
        SQlite3::defaultDBManager()->insertTeacherUserID("t1001", "audio", mp3.string(), "2025-12-06 08:05:59", "F9",
                                                         "1.00", "", "1", "", "", "", "", "", "2", "第一课");
        player->set_strPathUrl(mp3.string());
        player->set_fileID("F9");
        push(player);
    }

    // What the local table holds for the teacher: the file name of each row.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const auto& day : SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("audio", "", "t1001"))
            for (const auto& row : day)
                names.push_back(row.filename);
        return names;
    }

    // From the edit button to the alert's "确定", as a person does it.
    bool rename(const std::string& name) {
        return driver.tap("修改") && driver.tap("重命名") && driver.type("重命名", name) && driver.tap("确定");
    }
    bool remove() { return driver.tap("修改") && driver.tap("删除") && driver.tap("确定"); }
    bool settle(const std::string& endpoint) {
        return app.runUntil([&] {
            return api.requestCount(endpoint) == 1 && driver.hudText() != "" &&
                   driver.hudText() != KWSoundPlayViewController::kDeletingText;
        });
    }

    FakeServer api;
    std::filesystem::path mp3 = makeMp3(1.0, "202512060805591234.mp3");
    std::shared_ptr<KWSoundPlayViewController> player = std::make_shared<KWSoundPlayViewController>();
};

TEST_F(SoundEditTest, AFiledRecordingShowsTheEditButtonInsteadOfTheUseButton) {
    EXPECT_TRUE(driver.find("修改"));
    EXPECT_TRUE(driver.findAllByPicture(KWRecordingPlayerViewController::kUsePicture).empty());
    ASSERT_TRUE(driver.tap("修改"));
    EXPECT_TRUE(driver.isShowing("修改目录"));
    ASSERT_TRUE(driver.tap("取消"));
    EXPECT_EQ(api.requestCount(), 0u);
}

TEST_F(SoundEditTest, ARenameIsSentAsTypedAndFiledLocally) {
    api.on("/v2/SetMyFileName", FakeServer::json({{"state", "1"}}));
    for (const std::string name : {"春天 朗读", ""}) {
        SCOPED_TRACE(name);
        api.clearRequests();
        ASSERT_TRUE(rename(name)) << driver.lastError();
        ASSERT_TRUE(settle("/v2/SetMyFileName"));
        const auto request = *api.lastRequest("/v2/SetMyFileName");
        EXPECT_EQ(fieldNames(request), (std::vector<std::string>{"UserID", "Name", "FID", "Sign"}));
        EXPECT_EQ(request.field("UserID"), "t1001");
        EXPECT_EQ(request.field("Name"), name);
        EXPECT_EQ(request.field("FID"), "F9");
        EXPECT_EQ(request.field("Sign"), "1");
        EXPECT_EQ(driver.hudText(), "修改成功");
        EXPECT_EQ(rowNames(), std::vector<std::string>{name});
        EXPECT_EQ(top(), player) << "a rename keeps the screen";
        driver.advance(3);
    }
}

TEST_F(SoundEditTest, ADeleteRemovesTheRowsAndTheFileAndLeaves) {
    api.on("/v2/DelMyFileName", FakeServer::json({{"state", 1}}));
    ASSERT_TRUE(remove()) << driver.lastError();
    EXPECT_EQ(driver.hudText(), KWSoundPlayViewController::kDeletingText);
    ASSERT_TRUE(app.runUntil([&] { return top() != player; }));
    const auto request = *api.lastRequest("/v2/DelMyFileName");
    EXPECT_EQ(fieldNames(request), (std::vector<std::string>{"UserID", "FID", "Sign"}));
    EXPECT_EQ(request.field("FID"), "F9");
    EXPECT_EQ(driver.hudText(), "删除资源成功");
    EXPECT_TRUE(rowNames().empty());
    EXPECT_FALSE(std::filesystem::exists(mp3));
    EXPECT_EQ(top(), second);
}

TEST_F(SoundEditTest, ADeleteNeverRemovesAFileOutsideDocuments) {
    const auto outside = app.context().sandbox().tmp() / "keep.mp3";
    std::filesystem::copy_file(mp3, outside);
    player->set_strPathUrl(outside.string());
    api.on("/v2/DelMyFileName", FakeServer::json({{"state", 1}}));
    ASSERT_TRUE(remove());
    ASSERT_TRUE(app.runUntil([&] { return top() != player; }));
    EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(SoundEditTest, CancelledAlertsSendNothing) {
    ASSERT_TRUE(driver.tap("修改") && driver.tap("删除") && driver.tap("取消"));
    ASSERT_TRUE(driver.tap("修改") && driver.tap("重命名") && driver.type("重命名", "x") && driver.tap("取消"));
    driver.runUntilIdle();
    EXPECT_EQ(api.requestCount(), 0u);
    EXPECT_EQ(rowNames(), std::vector<std::string>{"第一课"});
}

// A refusal, a failed request or a reply that cannot be read leaves the row, the file and the screen.
class SoundEditBadReplyTest : public SoundEditTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(SoundEditBadReplyTest, RenameAndDeleteChangeNothingLocally) {
    const bool transport = GetParam().kind == BadReply::Kind::Transport;
    installBadReply(api, "/v2/SetMyFileName", GetParam());
    installBadReply(api, "/v2/DelMyFileName", GetParam());

    ASSERT_TRUE(rename("新名字"));
    ASSERT_TRUE(settle("/v2/SetMyFileName"));
    EXPECT_EQ(driver.hudText(), transport ? "网络错误,连接不到服务器" : "修改失败");
    driver.advance(3);

    ASSERT_TRUE(remove());
    ASSERT_TRUE(settle("/v2/DelMyFileName"));
    EXPECT_EQ(driver.hudText(), transport ? "网络错误,连接不到服务器" : "删除资源失败");
    EXPECT_EQ(rowNames(), std::vector<std::string>{"第一课"});
    EXPECT_TRUE(std::filesystem::exists(mp3));
    EXPECT_EQ(top(), player);
}

std::vector<BadReply> refusalAndBadReplies() {
    auto cases = badReplies(false); // these requests keep the client's 10-second time-out
    // Its "state" is "1", and these endpoints read nothing else: for them it is a success.
    std::erase_if(cases, [](const BadReply& c) { return c.name == "WrongTypes"; });
    cases.push_back({"Refused", BadReply::Kind::BadObject, FakeServer::json({{"state", "0"}})});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bad, SoundEditBadReplyTest, ::testing::ValuesIn(refusalAndBadReplies()), badReplyName);

} // namespace
