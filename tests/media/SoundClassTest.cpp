// The second recording player: its page, and its use button's whole-file answer upload against a fake
// upload API. Nothing shows the use button, so the tests press it as the screen's own action.
#include "media/SoundClassViewController.h"
#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "services/KWNotificationNames.h"
#include "tests/media/SoundScreenFixture.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace platform;

constexpr const char* kCheck = "/up/v2/CheckUpload";
constexpr const char* kStore = "/up/v2/SetUserTask";

class SoundClassTest : public SoundScreenFixture {
protected:
    SoundClassTest() {
        app.context().config().set("uploadApiBase", api.base() + "/up/v2/");
        app.context().settings().set(
            KWUserDicKey,
            Json{{"myclass", Json::array({{{"grade", "2014"}, {"classid", "3"}, {"name", "三年级3班"}}})}});
        signIn("s2001", "1");
        app.context().settings().set(KWTaskIdKey, "T77");
        // The row goes in before the fixture's SetUp would make the table.
        SQlite3::defaultDBManager()->createTableSourceUrl();
        SQlite3::defaultDBManager()->insertTeacherUserID("s2001", "audio", mp3.string(), mp3.filename().string(), "",
                                                         "1.00", "", "0", "", "", "", "", "", "1", "x");
        nav->setViewControllers({root, detail});
        player->set_strPathUrl(mp3.string());
        push(player);
        Analytics::shared()->start("5A1B2C3D4E5F");
        app.context().notifications().addObserver(observer, KWConverterAddedNotification,
                                                  [this](const Notification&) { ++converterAdded; });
    }

    // Presses the use button and runs until the upload API has answered and the HUD has settled.
    void useButton() {
        player->btnStop();
        app.runUntil([&] {
            driver.advance(0.05);
            return driver.hudText() != SoundClassViewController::kUploadingText;
        });
        driver.runUntilIdle();
    }
    std::string fileBytes() const { return readFile(mp3); }
    // The query both requests describe the file with, in order; the store adds "flag".
    FakeServer::Fields query(bool store) const {
        FakeServer::Fields fields{
            {"U", "T77"}, {"Size", std::to_string(std::filesystem::file_size(mp3))}, {"Name", mp3.filename().string()}};
        if (store)
            fields.push_back({"flag", "1"});
        fields.push_back({"Filecode", crypto::md5Hex(crypto::base64Encode(fileBytes()))});
        fields.push_back({"Sign", "1"});
        return fields;
    }
    int handInEvents() const {
        int count = 0;
        for (const auto& line : Analytics::shared()->lines())
            count += json::text(line, "event") == "wczy";
        return count;
    }
    std::string alertText() const {
        auto alert = AlertView::topAlert();
        return alert ? alert->message() : std::string("(no alert)");
    }

    FakeServer api;
    std::filesystem::path mp3 = makeMp3(1.5, "20251206080559.1234.mp3");
    std::shared_ptr<ViewController> detail = std::make_shared<StandInScreen>("DetailViewController");
    std::shared_ptr<SoundClassViewController> player = std::make_shared<SoundClassViewController>();
    std::shared_ptr<int> observer = std::make_shared<int>();
    int converterAdded = 0;
};

TEST_F(SoundClassTest, TheFileIsCheckedThenStoredWholeFiledAndTheScreenGoesBack) {
    api.on(kCheck, FakeServer::json({{"state", 0}}));
    api.on(kStore, FakeServer::json({{"state", 1}, {"tfid", "F7"}}));
    useButton();

    const auto requests = api.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, kCheck);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].query, query(false));
    EXPECT_TRUE(requests[0].body == fileBytes()) << "the file is the body";
    EXPECT_EQ(requests[1].path, kStore);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].query, query(true));
    EXPECT_TRUE(requests[1].body == fileBytes());

    EXPECT_EQ(top(), detail);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(handInEvents(), 1);
    EXPECT_EQ(converterAdded, 0) << "even over the homework detail";
    const auto rows = SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("audio", "", "s2001");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].audioState, "1");
    EXPECT_EQ(rows[0][0].fid, "F7");
    // The login's classes are collected on the way.
    EXPECT_EQ(player->classNames(), std::vector<std::string>{"三年级3班"});
    EXPECT_EQ(player->dic().at("2014003"), "三年级3班");
}

TEST_F(SoundClassTest, EachCheckAnswerButAFreshFileStopsWithItsOwnMessage) {
    struct Case {
        const char* name;
        FakeServer::Reply check;
        const char* hud;
        const char* alert;
    } cases[] = {
        {"already on the server", FakeServer::json({{"state", 1}}), "", "该音频已经上传过"},
        {"a state it does not know", FakeServer::json({{"state", 2}}), "校验错误", nullptr},
        {"no answer", FakeServer::fault(FakeServer::Fault::DropConnection), "连接服务器失败", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api.on(kCheck, c.check);
        const auto before = api.requestCount();
        useButton();
        EXPECT_EQ(api.requestCount(), before + 1) << "nothing is stored";
        EXPECT_EQ(api.requestCount(kStore), 0u);
        EXPECT_EQ(driver.hudText(), c.hud);
        if (c.alert) {
            EXPECT_EQ(alertText(), c.alert);
            driver.tapAlertButton("确定");
        } else {
            EXPECT_FALSE(AlertView::topAlert());
        }
        EXPECT_EQ(top(), player);
        driver.advance(3); // the HUD goes
    }
    EXPECT_EQ(handInEvents(), 0);
}

TEST_F(SoundClassTest, ARefusedStoreShowsTheServersTextAndAFailedOneOnlyTakesTheHudAway) {
    api.on(kCheck, FakeServer::json({{"state", 0}}));
    api.on(kStore, FakeServer::json({{"state", 0}, {"msg", "作业已截止"}}));
    useButton();
    EXPECT_EQ(alertText(), "作业已截止");
    EXPECT_EQ(top(), player);
    driver.tapAlertButton("确定");

    api.on(kStore, FakeServer::fault(FakeServer::Fault::DropConnection));
    useButton();
    EXPECT_EQ(api.requestCount(kStore), 2u);
    EXPECT_EQ(driver.hudText(), "");
    EXPECT_FALSE(AlertView::topAlert());
    EXPECT_EQ(top(), player);
    EXPECT_EQ(handInEvents(), 0);
    const auto rows = SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("audio", "", "s2001");
    EXPECT_EQ(rows[0][0].audioState, "0");
}

TEST_F(SoundClassTest, ForATeacherTheUseButtonOnlyShowsTheNavigationBar) {
    signIn("t1001", "2");
    EXPECT_TRUE(nav->isNavigationBarHidden());
    player->btnStop();
    driver.runUntilIdle();
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_EQ(api.requestCount(), 0u);
    EXPECT_EQ(top(), player);
}

TEST_F(SoundClassTest, ThePageShowsThePlayerWithoutItsButtonsAndThePlayPictureTurns) {
    EXPECT_TRUE(driver.isShowing(SoundClassViewController::kTitle));
    EXPECT_EQ(driver.findAllByPicture("录用").size(), 1u) << "the disc";
    EXPECT_FALSE(driver.isShowing(SoundClassViewController::kEditTitle));
    EXPECT_TRUE(driver.findAllByPicture("录音-上传按钮").empty());
    // The title reads 播放 too: the button is named by its picture. Each tap turns the picture, by the one
    // it shows: to pause, then back to play.
    const bool tall = DeviceProfile::current().isTallScreen();
    const std::string playPicture = tall ? "播放" : "播放_1";
    const std::string pausePicture = tall ? "暂停" : "暂停1_1";
    ASSERT_EQ(driver.findAllByPicture(playPicture).size(), 1u);
    ASSERT_TRUE(driver.tap("image=" + playPicture)) << driver.lastError();
    EXPECT_EQ(driver.findAllByPicture(pausePicture).size(), 1u);
    EXPECT_TRUE(driver.findAllByPicture(playPicture).empty());
    EXPECT_TRUE(driver.isShowing(SoundClassViewController::kTitle)) << "the title stays";
    ASSERT_TRUE(driver.tap("image=" + pausePicture)) << driver.lastError();
    EXPECT_EQ(driver.findAllByPicture(playPicture).size(), 1u);
    EXPECT_TRUE(driver.findAllByPicture(pausePicture).empty());
    ASSERT_TRUE(driver.tap("返回_1")) << driver.lastError();
    EXPECT_EQ(top(), detail);
}

} // namespace
