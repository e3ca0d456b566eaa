#include "app/KWAppDelegate.h"
#include "app/KWViewController.h"
#include "tests/support/AppHarness.h"
#include "ui/KWThirdShareView.h"

#include "platform/core/Config.h"
#include "platform/sdk/Pasteboard.h"
#include "platform/sdk/QQApi.h"
#include "platform/sdk/ShareCallback.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Application;
using platform::Json;
using platform::ShareCallback;
using platform::ShareOutcome;

constexpr const char* kArticle = "http://127.0.0.1:9/v2/7/GetWJYDetail";

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The article page's share: the panel over the screen, the share handed to the other app, and the other
// app's answer coming back through the application's open-URL entry.
class AppShareTest : public ::testing::Test {
protected:
    AppHarness h;
    std::weak_ptr<KWThirdShareView> panel;

    void SetUp() override { openPanel(); }

    void openPanel() {
        auto screen = h.loginScreen();
        auto view = std::make_shared<KWThirdShareView>(screen->view()->bounds());
        view->setUrl(kArticle);
        view->setInfo({{"url", kArticle},
                       {"title", "期末复习要点"},
                       {"content", repeat("复习", 25) + "!"},
                       {"image", "http://127.0.0.1:9/pic/7.jpg"}});
        screen->view()->addSubview(view);
        panel = view;
    }
    bool answer(const std::string& url) { return Application::shared().openURLFromOtherApp(url, "com.example.other"); }
    // The success text shows with its icon and goes after 0.7 seconds.
    void expectShownBriefly(const char* text) {
        EXPECT_EQ(h.screen().hudText(), text);
        EXPECT_EQ(h.screen().hudIcon(), "success.png");
        h.screen().advance(0.7);
        EXPECT_EQ(h.screen().hudText(), "");
    }
};

TEST_F(AppShareTest, WeChatShareReportsSuccessOnlyWhenWeChatDoes) {
    ASSERT_TRUE(h.screen().tap("分享至微信好友")) << h.screen().lastError();
    EXPECT_TRUE(panel.expired());
    const auto outbox = platform::WeChatApi::shared()->outbox();
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].scene, platform::WeChatScene::Session);
    EXPECT_EQ(outbox[0].message.title, "期末复习要点");
    EXPECT_EQ(outbox[0].message.description, repeat("复习", 25)); // 51 characters lose the last
    EXPECT_EQ(outbox[0].message.thumbImageName, "ICON114.png");
    EXPECT_EQ(outbox[0].message.webpageUrl, kArticle);
    EXPECT_EQ(h.screen().hudText(), "");

    for (auto outcome : {ShareOutcome::Cancelled, ShareOutcome::Failed}) {
        EXPECT_TRUE(answer(ShareCallback::weChat(outcome)));
        EXPECT_EQ(h.screen().hudText(), "");
    }
    EXPECT_TRUE(answer(ShareCallback::weChat(ShareOutcome::Success)));
    expectShownBriefly("分享成功");
}

TEST_F(AppShareTest, MomentsGetTheSameLink) {
    ASSERT_TRUE(h.screen().tap("分享至朋友圈")) << h.screen().lastError();
    const auto outbox = platform::WeChatApi::shared()->outbox();
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].scene, platform::WeChatScene::Timeline);
    EXPECT_EQ(outbox[0].message.webpageUrl, kArticle);
}

TEST_F(AppShareTest, QQZoneShareReportsSuccessOnlyWhenQQDoes) {
    ASSERT_TRUE(h.screen().tap("分享至手机QQ")) << h.screen().lastError();
    EXPECT_TRUE(panel.expired());
    const auto outbox = platform::QQApi::shared()->outbox();
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].url, kArticle);
    EXPECT_EQ(outbox[0].title, "期末复习要点");
    EXPECT_EQ(outbox[0].description, repeat("复习", 25));
    EXPECT_EQ(outbox[0].previewImageUrl, "http://127.0.0.1:9/pic/7.jpg");
    EXPECT_EQ(platform::QQApi::shared()->registeredAppId(), h.app().context().config().string("qqAppId"));

    for (auto outcome : {ShareOutcome::Cancelled, ShareOutcome::Failed}) {
        EXPECT_TRUE(answer(ShareCallback::qq(outcome)));
        EXPECT_EQ(h.screen().hudText(), "");
    }
    EXPECT_TRUE(answer(ShareCallback::qq(ShareOutcome::Success)));
    expectShownBriefly("分享成功");
}

TEST_F(AppShareTest, CopyLinkPutsTheAddressOnThePasteboard) {
    ASSERT_TRUE(h.screen().tap("复制链接")) << h.screen().lastError();
    EXPECT_TRUE(panel.expired());
    EXPECT_EQ(platform::Pasteboard::general()->string(), kArticle);
    EXPECT_TRUE(platform::WeChatApi::shared()->outbox().empty());
    EXPECT_TRUE(platform::QQApi::shared()->outbox().empty());
    expectShownBriefly("复制成功");
}

TEST_F(AppShareTest, TapBesideThePanelSharesNothing) {
    ASSERT_TRUE(h.screen().tap(panel.lock()->subviews().front())) << h.screen().lastError();
    EXPECT_TRUE(panel.expired());
    EXPECT_TRUE(platform::WeChatApi::shared()->outbox().empty());
    EXPECT_TRUE(platform::QQApi::shared()->outbox().empty());
    EXPECT_EQ(platform::Pasteboard::general()->string(), "");
    EXPECT_EQ(h.screen().hudText(), "");
}

TEST_F(AppShareTest, AddressesNotFromEitherAppAreRefused) {
    ASSERT_TRUE(h.screen().tap("分享至手机QQ")); // the QQ id is registered from here on
    const std::string qqId = h.app().context().config().string("qqAppId");
    for (const std::string& url : {
             ShareCallback::qq("999", ShareOutcome::Success),
             ShareCallback::weChat("wx999", ShareOutcome::Success),
             "tencent" + qqId + "://response_from_qq?source=qq",
             std::string("otherapp://done?errCode=0"),
             std::string("http://127.0.0.1:9/?errCode=0"),
             std::string("tencent"),
             std::string(""),
         }) {
        EXPECT_FALSE(answer(url)) << url;
        EXPECT_EQ(h.screen().hudText(), "") << url;
    }
}

} // namespace
