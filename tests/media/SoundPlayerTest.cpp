#include "media/KWSoundPlayViewController.h"
#include "media/SoundPlayViewController.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WorkInFlight.h"
#include "platform/http/FormRequest.h"
#include "platform/media/AudioPlayer.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "services/KWNotificationNames.h"
#include "services/Singleton.h"
#include "tests/media/SoundScreenFixture.h"
#include "tests/support/FakeFileService.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/RequestWatch.h"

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
        Analytics::shared()->start("5A1B2C3D4E5F");
    }
    int handInEvents() const {
        int count = 0;
        for (const auto& line : Analytics::shared()->lines())
            count += json::text(line, "event") == "wczy";
        return count;
    }
    // The use button, then the clock on until the hand-in has been answered.
    void handIn() {
        ASSERT_TRUE(driver.tap(KWRecordingPlayerViewController::kUsePicture)) << driver.lastError();
        ASSERT_TRUE(app.runUntil([&] {
            driver.advance(0.05);
            return api.requestCount("/up/v2/SetUserTaskFileKey") == 1 && !player->isHandingIn();
        }));
        driver.runUntilIdle();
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
    EXPECT_EQ(request.method, "POST");
    // The whole form, in order; the "files" list is read below.
    EXPECT_EQ(request.form, (FakeServer::Fields{{"U", "T77"}, {"files", request.field("files")}, {"sign", "1"}}));
    const auto list = nlohmann::json::parse(request.field("files"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(json::text(list[0], "fileextension"), "mp3");
    EXPECT_EQ(json::text(list[0], "filetype"), "22");
    EXPECT_EQ(json::text(list[0], "filesize"), std::to_string(std::filesystem::file_size(mp3)));
    EXPECT_EQ(files.storedFile(json::text(list[0], "filekey")).value_or("").size(), std::filesystem::file_size(mp3));
    EXPECT_EQ(top(), detail);
    EXPECT_EQ(converterAdded, 1);
    EXPECT_EQ(handInEvents(), 1);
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

// The player closed while the server still holds its hand-in: the request goes with the screen, cancelled
// at once, so nothing waits for it and the answer, let go afterwards, reaches no one.
TEST_F(HandInTest, APlayerClosedDuringItsHandInCancelsIt) {
    auto held = std::make_shared<HeldReplies>();
    held->hold("hand-in");
    HeldReplies::LetGoAtEnd letGo(held);
    api.on("/up/v2/SetUserTaskFileKey", [held](const FakeServer::Request&) {
        return held->answer<FakeServer::Reply>("hand-in", [] {
            return FakeServer::json({{"state", 1}, {"tfid", "F9"}});
        });
    });
    int converterAdded = 0;
    auto observer = std::make_shared<int>();
    app.context().notifications().addObserver(observer, KWConverterAddedNotification,
                                              [&](const Notification&) { ++converterAdded; });
    RequestWatch watch(app.context());
    ASSERT_TRUE(driver.tap(KWRecordingPlayerViewController::kUsePicture)) << driver.lastError();
    ASSERT_TRUE(app.runUntil([&] {
        driver.advance(0.05);
        return api.requestCount("/up/v2/SetUserTaskFileKey") == 1;
    }));
    const auto started = watch.started("/up/v2/SetUserTaskFileKey");
    ASSERT_EQ(started.size(), 1u);
    const auto handIn = started[0].request.lock();
    ASSERT_TRUE(handIn);
    ASSERT_FALSE(handIn->isCancelled());

    nav->setViewControllers({root, detail});
    std::weak_ptr<KWSoundPlayViewController> gone = player;
    player.reset();
    ASSERT_TRUE(gone.expired());
    ASSERT_TRUE(handIn->isCancelled()) << "the hand-in outlived its screen";
    // Its connection closed, it stops counting while the server still holds the answer.
    EXPECT_TRUE(app.runUntil([&] { return WorkInFlight::of(app.context())->count() == 0; }))
        << "the hand-in is still on its way";
    held->releaseAll();
    driver.advance(1);
    driver.runUntilIdle();
    EXPECT_FALSE(handIn->isComplete()) << "the answer reached the request";
    EXPECT_EQ(converterAdded, 0);
    EXPECT_EQ(handInEvents(), 0);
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

// Reached from another list than the homework detail (the student's messages), a hand-in still counts
// and goes back to that list, but tells no homework detail about it.
TEST_F(HandInTest, AHandInFromAnotherSecondScreenIsReportedButPostsNoConverterAdded) {
    auto messages = std::make_shared<StandInScreen>("KWMessageViewController");
    nav->setViewControllers({root, messages, player});
    api.on("/up/v2/SetUserTaskFileKey", FakeServer::json({{"state", 1}, {"tfid", "F9"}}));
    int converterAdded = 0;
    auto observer = std::make_shared<int>();
    app.context().notifications().addObserver(observer, KWConverterAddedNotification,
                                              [&](const Notification&) { ++converterAdded; });
    handIn();
    EXPECT_EQ(top(), messages);
    EXPECT_EQ(converterAdded, 0);
    EXPECT_EQ(handInEvents(), 1);
}

TEST_F(HandInTest, AHandInThatCannotReachTheServerSaysSoAndStays) {
    api.on("/up/v2/SetUserTaskFileKey", FakeServer::Fault::DropConnection);
    handIn();
    EXPECT_EQ(driver.hudText(), "连接服务器错误");
    EXPECT_EQ(top(), player);
    EXPECT_EQ(handInEvents(), 0);
    EXPECT_FALSE(driver.isShowing("确定")) << "no alert";
}

TEST_F(SoundPlayerTest, TheDiscLiesUnderThePlayButton) {
    auto player = std::make_shared<KWSoundPlayViewController>();
    player->set_strPathUrl(mp3.string());
    push(player);
    auto discs = driver.findAllByPicture("录用");
    ASSERT_EQ(discs.size(), 1u);
    auto play = driver.findAllByPicture("播放");
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(discs[0]->frame(), play[0]->frame());
    const auto& views = player->view()->subviews();
    const auto at = [&](const std::shared_ptr<View>& v) { return std::find(views.begin(), views.end(), v); };
    EXPECT_LT(at(discs[0]), at(play[0])) << "the disc is behind the button";
    EXPECT_TRUE(driver.tap("播放")) << driver.lastError();
    EXPECT_TRUE(player->audioPlayer()->isPlaying()) << "a tap on the disc plays";
}

// While it plays the library's player keeps the device awake; paused, or left while playing, it lets it
// sleep again. The publish flow's player keeps it awake the whole time it is shown.
TEST_F(SoundPlayerTest, ThePlayersLetTheDeviceSleepAgainWhenTheyPauseOrGo) {
    auto& application = Application::shared();
    auto player = std::make_shared<KWSoundPlayViewController>();
    player->set_strPathUrl(mp3.string());
    push(player);
    EXPECT_FALSE(application.isIdleTimerDisabled());
    ASSERT_TRUE(driver.tap("播放"));
    EXPECT_TRUE(application.isIdleTimerDisabled());
    ASSERT_TRUE(driver.tap("暂停1_1"));
    EXPECT_FALSE(application.isIdleTimerDisabled()) << "paused";
    ASSERT_TRUE(driver.tap("播放_1"));
    EXPECT_TRUE(application.isIdleTimerDisabled());
    ASSERT_TRUE(driver.tap("返回_1")) << driver.lastError();
    ASSERT_EQ(top(), second);
    EXPECT_FALSE(application.isIdleTimerDisabled()) << "left while playing";

    auto publishPlayer = std::make_shared<SoundPlayViewController>();
    publishPlayer->set_strPathUrl(mp3.string());
    push(publishPlayer);
    EXPECT_TRUE(application.isIdleTimerDisabled()) << "shown";
    ASSERT_TRUE(driver.tap("返回_1")) << driver.lastError();
    ASSERT_EQ(top(), second);
    EXPECT_FALSE(application.isIdleTimerDisabled()) << "gone";
}

// A filed recording's rename sends its form whole and in order.
TEST_F(SoundPlayerTest, TheRenameOfAFiledRecordingSendsItsFormInOrder) {
    FakeServer api;
    api.on("/v2/SetMyFileName", FakeServer::json({{"state", "1"}}));
    app.context().config().set("mainApiBase", api.base() + "/v2/");
    auto player = std::make_shared<KWSoundPlayViewController>();
    player->set_strPathUrl(mp3.string());
    player->set_fileID("F42");
    push(player);
    ASSERT_TRUE(driver.tap(KWSoundPlayViewController::kEditTitle)) << driver.lastError();
    ASSERT_TRUE(driver.tapAlertButton("重命名")) << driver.lastError();
    ASSERT_TRUE(driver.type("重命名", "春天")) << driver.lastError();
    ASSERT_TRUE(driver.tapAlertButton("确定")) << driver.lastError();
    ASSERT_TRUE(app.runUntil([&] { return api.requestCount("/v2/SetMyFileName") == 1; }));
    driver.runUntilIdle();
    const auto request = *api.lastRequest("/v2/SetMyFileName");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.form, (FakeServer::Fields{{"UserID", "t1001"}, {"Name", "春天"}, {"FID", "F42"}, {"Sign", "1"}}));
}

} // namespace
