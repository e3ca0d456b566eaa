// The article page: its address (the id as one escaped path segment), the loads on each appearance, the
// analytics event, and sharing the article each way through the share panel.
#include "me/JTEducateViewController.h"
#include "tests/support/AppHarness.h"
#include "ui/KWThirdShareView.h"

#include "platform/sdk/Analytics.h"
#include "platform/sdk/Pasteboard.h"
#include "platform/sdk/QQApi.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using User = AppHarness::User;

constexpr const char* kContent = "期末复习建议分三轮进行：第一轮梳理知识点，第二轮分专题练习，第三轮针对错题查漏补缺，"
                                 "每一轮都要留出整理错题本的时间。";

class ArticlePageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.loginAs(User::Teacher)); }

    // Opens the page from the micro-education tab, as the list's row does.
    std::shared_ptr<JTEducateViewController> open(const Json& id) {
        EXPECT_TRUE(h.screen().tapTab(2));
        EXPECT_TRUE(h.settle());
        const Json properties = {{"eduTitle", "期末复习计划"},
                                 {"eduImage", "http://127.0.0.1:9/p/7.png"},
                                 {"eduContent", kContent},
                                 {"eId", id}};
        EXPECT_TRUE(h.screen().open("JTEducateViewController", properties)) << h.screen().lastError();
        auto tab = AppHarness::tabRoot(2);
        return tab ? std::dynamic_pointer_cast<JTEducateViewController>(
                         tab->navigationController()->topViewController())
                   : nullptr;
    }
    std::string base() { return h.server().base() + "/v2/"; }

    AppHarness h;
};

TEST_F(ArticlePageTest, TheIdIsOneEscapedPathSegment) {
    struct Case {
        Json id;
        std::string path; // after the main API base; "" for no address
    } cases[] = {
        {"25", "25/GetWJYDetail"},
        {25, "25/GetWJYDetail"},
        {"a b/../x?y#z%", "a%20b%2F..%2Fx%3Fy%23z%25/GetWJYDetail"},
        {"文章", "%E6%96%87%E7%AB%A0/GetWJYDetail"},
        {"..", ""},
        {".", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.dump());
        auto page = open(c.id);
        ASSERT_TRUE(page);
        const std::string expected = c.path.empty() ? "" : base() + c.path;
        EXPECT_EQ(page->url(), expected);
        EXPECT_EQ(page->webView()->loads(),
                  c.path.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
        ASSERT_TRUE(h.screen().tapBack());
    }
}

TEST_F(ArticlePageTest, LoadsOnEachAppearanceAndCountsTheReadingOnce) {
    auto page = open("7");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "详情");
    EXPECT_EQ(AppHarness::analyticsEventCount("ckwjy"), 1);
    const auto lines = Analytics::shared()->lines();
    EXPECT_EQ(lines.back()["args"], Json::array({"7"}));

    // Another screen over it, then back: the page loads again, the reading is not counted again.
    page->navigationController()->pushViewController(std::make_shared<ViewController>(), false);
    ASSERT_TRUE(h.screen().tapBack());
    EXPECT_EQ(page->webView()->loads(),
              (std::vector<std::string>{base() + "7/GetWJYDetail", base() + "7/GetWJYDetail"}));
    EXPECT_EQ(AppHarness::analyticsEventCount("ckwjy"), 1);

    // Back to the list: the page goes.
    std::weak_ptr<JTEducateViewController> gone = page;
    page.reset();
    ASSERT_TRUE(h.screen().tapBack());
    h.screen().runUntilIdle();
    EXPECT_TRUE(gone.expired());
}

TEST_F(ArticlePageTest, TheShareButtonOpensAndClosesThePanel) {
    auto page = open("7");
    ASSERT_TRUE(page);
    ASSERT_TRUE(h.screen().tap("edu_image_share_ico")) << h.screen().lastError();
    std::weak_ptr<KWThirdShareView> panel = page->shareView();
    ASSERT_FALSE(panel.expired());
    EXPECT_EQ(panel.lock()->frame(), page->view()->bounds());
    EXPECT_EQ(panel.lock()->url(), base() + "7/GetWJYDetail");
    EXPECT_EQ(panel.lock()->info(), (Json{{"title", "期末复习计划"},
                                          {"image", "http://127.0.0.1:9/p/7.png"},
                                          {"url", base() + "7/GetWJYDetail"},
                                          {"content", kContent}}));
    ASSERT_TRUE(h.screen().tap("edu_image_share_ico"));
    EXPECT_TRUE(panel.expired());
    EXPECT_FALSE(h.screen().isShowing("分享至..."));
    ASSERT_TRUE(h.screen().tap("edu_image_share_ico"));
    EXPECT_TRUE(h.screen().isShowing("分享至..."));
    EXPECT_TRUE(page->shareView()) << "a fresh panel";
}

// Each of the four targets gets the page's address, and the panel goes; the share button then opens a
// fresh one.
TEST_F(ArticlePageTest, SharesEachWay) {
    auto page = open("7");
    ASSERT_TRUE(page);
    const std::string url = base() + "7/GetWJYDetail";
    const std::string cut = std::string(kContent).substr(0, 50 * 3); // 50 characters of 3 bytes

    ASSERT_TRUE(h.screen().tap("edu_image_share_ico"));
    ASSERT_TRUE(h.screen().tap("分享至手机QQ")) << h.screen().lastError();
    EXPECT_FALSE(page->shareView());
    auto qq = QQApi::shared()->outbox();
    ASSERT_EQ(qq.size(), 1u);
    EXPECT_EQ(qq[0].url, url);
    EXPECT_EQ(qq[0].title, "期末复习计划");
    EXPECT_EQ(qq[0].description, cut);
    EXPECT_EQ(qq[0].previewImageUrl, "http://127.0.0.1:9/p/7.png");

    struct WeChatCase {
        const char* button;
        WeChatScene scene;
    } weChat[] = {{"分享至微信好友", WeChatScene::Session}, {"分享至朋友圈", WeChatScene::Timeline}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(weChat[i].button);
        ASSERT_TRUE(h.screen().tap("edu_image_share_ico"));
        ASSERT_TRUE(h.screen().tap(weChat[i].button));
        EXPECT_FALSE(page->shareView());
        auto sent = WeChatApi::shared()->outbox();
        ASSERT_EQ(sent.size(), i + 1);
        EXPECT_EQ(sent[i].scene, weChat[i].scene);
        EXPECT_EQ(sent[i].message.webpageUrl, url);
        EXPECT_EQ(sent[i].message.title, "期末复习计划");
        EXPECT_EQ(sent[i].message.description, cut);
    }

    ASSERT_TRUE(h.screen().tap("edu_image_share_ico"));
    ASSERT_TRUE(h.screen().tap("复制链接"));
    EXPECT_FALSE(page->shareView());
    EXPECT_EQ(Pasteboard::general()->string(), url);
    EXPECT_EQ(h.screen().hudText(), "复制成功");
    EXPECT_EQ(page->webView()->loads().size(), 1u) << "sharing does not reload the page";
}

} // namespace
