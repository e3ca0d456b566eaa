#include "media/KWSoundPlayViewController.h"
#include "media/SoundPlayViewController.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"
#include "tests/media/SoundScreenFixture.h"
#include "tests/support/FakeFileService.h"
#include "tests/support/FakeServer.h"

namespace {

using namespace platform;

class SoundPlayerTest : public SoundScreenFixture {
protected:
    std::filesystem::path mp3 = makeMp3(3.5, "202512060805591234.mp3");
};

TEST_F(SoundPlayerTest, TheCountDownRunsPausesAndResetsOnTheClock) {
    auto player = std::make_shared<KWSoundPlayViewController>();
    player->set_strPathUrl(mp3.string());
    push(player);
    EXPECT_TRUE(driver.isShowing("00:00:03"));
    ASSERT_TRUE(driver.tap("播放")) << driver.lastError();
    driver.advance(1.6);
    EXPECT_TRUE(driver.isShowing("00:00:01"));
    EXPECT_TRUE(Application::shared().isIdleTimerDisabled());
    ASSERT_TRUE(driver.tap("暂停1_1"));
    EXPECT_FALSE(player->audioPlayer()->isPlaying());
    driver.advance(10);
    EXPECT_TRUE(driver.isShowing("00:00:01"));
    EXPECT_NEAR(player->audioPlayer()->currentTime(), 1.6, 1e-6);
    ASSERT_TRUE(driver.tap("播放_1"));
    driver.advance(2.0); // past the end
    EXPECT_TRUE(driver.isShowing("00:00:03"));
    EXPECT_EQ(driver.findAllByPicture("播放").size(), 1u);
    EXPECT_FALSE(player->audioPlayer()->isPlaying());
}

TEST_F(SoundPlayerTest, TheUseButtonHandsTheRecordingToThePublishScreen) {
    std::string handedOver;
    auto observer = std::make_shared<int>();
    app.context().notifications().addObserver(observer, KWMediaHandOverNotification, [&](const Notification&) {
        handedOver = Singleton::getInstance()->audioUrl1();
    });
    auto recorderStandIn = std::make_shared<StandInScreen>("SoundViewController");
    push(recorderStandIn);
    auto player = std::make_shared<SoundPlayViewController>();
    player->set_strPathUrl(mp3.string());
    push(player);
    ASSERT_TRUE(driver.tap("播放"));
    driver.advance(1);
    ASSERT_TRUE(driver.tap(KWRecordingPlayerViewController::kUsePicture)) << driver.lastError();
    EXPECT_EQ(handedOver, mp3.string());
    EXPECT_EQ(top(), second);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_FALSE(player->audioPlayer()->isPlaying());
}

class HandInTest : public SoundPlayerTest {
protected:
    HandInTest() {
        app.context().config().set("fileServiceBase", files.base());
        app.context().config().set("uploadSigningKey", kKey);
        app.context().config().set("uploadApiBase", api.base() + "/up/v2/");
        signIn("s2001", "1");
        app.context().settings().set(KWTaskIdKey, "T77");
        SQlite3::defaultDBManager()->createTableSourceUrl();
        SQlite3::defaultDBManager()->insertTeacherUserID("s2001", "audio", mp3.string(), mp3.filename().string(), "",
                                                         "1.00", "", "0", "", "", "", "", "", "1", "x");
        detail = std::make_shared<StandInScreen>("DetailViewController");
        nav->setViewControllers({root, detail});
        player->set_strPathUrl(mp3.string());
        push(player);
    }
    static constexpr const char* kKey = "0123456789abcdef";
    FakeFileService files{kKey};
    FakeServer api;
    std::shared_ptr<ViewController> detail;
    std::shared_ptr<KWSoundPlayViewController> player = std::make_shared<KWSoundPlayViewController>();
};

TEST_F(HandInTest, TheRecordingIsUploadedHandedInAndFiled) {
    api.on("/up/v2/SetUserTaskFileKey", FakeServer::json({{"state", 1}, {"tfid", "F9"}}));
    int converterAdded = 0;
    auto observer = std::make_shared<int>();
    app.context().notifications().addObserver(observer, KWConverterAddedNotification,
                                              [&](const Notification&) { ++converterAdded; });
    ASSERT_TRUE(driver.tap(KWRecordingPlayerViewController::kUsePicture));
    player->btnStop(); // a second tap while the hand-in runs is ignored
    ASSERT_TRUE(app.runUntil([&] {
        driver.advance(0.05);
        return top() != player;
    }));
    EXPECT_EQ(files.storedCount(), 1u);
    ASSERT_EQ(api.requestCount("/up/v2/SetUserTaskFileKey"), 1u);
    const auto request = *api.lastRequest("/up/v2/SetUserTaskFileKey");
    EXPECT_EQ(request.field("U"), "T77");
    EXPECT_EQ(request.field("sign"), "1");
    const auto list = nlohmann::json::parse(request.field("files"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(json::text(list[0], "fileextension"), "mp3");
    EXPECT_EQ(json::text(list[0], "filetype"), "22");
    EXPECT_EQ(json::text(list[0], "filesize"), std::to_string(std::filesystem::file_size(mp3)));
    EXPECT_EQ(files.storedFile(json::text(list[0], "filekey")).value_or("").size(), std::filesystem::file_size(mp3));
    EXPECT_EQ(top(), detail);
    EXPECT_EQ(converterAdded, 1);
    const auto rows = SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("audio", "", "s2001");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].audioState, "1");
    EXPECT_EQ(rows[0][0].fid, "F9");
}

TEST_F(HandInTest, ARefusedHandInCanBeRepeatedWithOneEntryEachTime) {
    int answers = 0;
    api.on("/up/v2/SetUserTaskFileKey", [&](const FakeServer::Request&) {
        return ++answers == 1 ? FakeServer::json({{"state", 0}, {"msg", "作业已截止"}})
                              : FakeServer::json({{"state", 1}, {"tfid", "F9"}});
    });
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ASSERT_TRUE(driver.tap(KWRecordingPlayerViewController::kUsePicture)) << attempt << driver.lastError();
        ASSERT_TRUE(app.runUntil([&] {
            driver.advance(0.05);
            return api.requestCount() == static_cast<std::size_t>(attempt) && !player->isHandingIn();
        }));
        EXPECT_EQ(nlohmann::json::parse(api.lastRequest("/up/v2/SetUserTaskFileKey")->field("files")).size(), 1u);
        if (attempt == 1) {
            EXPECT_EQ(driver.alertText().find("作业已截止") != std::string::npos, true) << driver.alertText();
            EXPECT_EQ(top(), player);
            driver.tapAlertButton("确定");
        }
    }
    EXPECT_EQ(top(), detail);
}

TEST_F(HandInTest, AFailedUploadSendsNoHandIn) {
    files.inject(FakeFileService::Step::Init, FakeFileService::Fault::Refuse, 100);
    ASSERT_TRUE(driver.tap(KWRecordingPlayerViewController::kUsePicture));
    ASSERT_TRUE(app.runUntil([&] { return !player->isHandingIn(); }));
    EXPECT_EQ(driver.hudText(), "文件上传失败");
    EXPECT_EQ(api.requestCount(), 0u);
    EXPECT_EQ(top(), player);
}

TEST_F(SoundPlayerTest, ATeacherStaysWhileNoEditionChooserExists) {
    auto player = std::make_shared<KWSoundPlayViewController>();
    player->set_strPathUrl(mp3.string());
    push(player);
    ASSERT_TRUE(driver.tap(KWRecordingPlayerViewController::kUsePicture));
    EXPECT_EQ(top(), player);
}

} // namespace
