// The about page with its own version check, the feedback page ("SetFeedBack"), the feature introduction
// and the licence page, against a fake main API.
#include "me/FeedbackViewController.h"
#include "me/KWAboutViewController.h"
#include "me/KWAppProfileViewController.h"
#include "me/KWAppProtocolViewController.h"
#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "tests/support/AppHarness.h"
#include "ui/KWUpDateViewController.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using User = AppHarness::User;

constexpr const char* kUpdate = "/v2/Update";
constexpr const char* kFeedback = "/v2/SetFeedBack";

class AboutPagesTest : public ::testing::Test {
protected:
    std::shared_ptr<ViewController> top() {
        return AppHarness::tabRoot(0)->navigationController()->topViewController();
    }
    template <class Screen> std::shared_ptr<Screen> open(const char* name) {
        if (!h.screen().open(name))
            return nullptr;
        return std::dynamic_pointer_cast<Screen>(top());
    }
    std::shared_ptr<KWAboutViewController> about() {
        EXPECT_TRUE(h.loginAs(User::Teacher));
        return open<KWAboutViewController>("KWAboutViewController");
    }
    std::shared_ptr<FeedbackViewController> feedback() {
        auto page = about();
        if (!page || !h.screen().tap("意见反馈"))
            return nullptr;
        return std::dynamic_pointer_cast<FeedbackViewController>(top());
    }

    AppHarness h;
};

TEST_F(AboutPagesTest, TheAboutPageShowsTheVersionTheRowsAndTheLicenceLink) {
    auto page = about();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "关于Pomavi");
    EXPECT_TRUE(h.screen().isShowing("PomaviV1.0"));
    for (const char* row : {"意见反馈", "功能介绍", "检查更新"})
        EXPECT_TRUE(h.screen().isShowing(row)) << row;

    ASSERT_TRUE(h.screen().tap("Pomavi软件许可及服务协议"));
    auto licence = std::dynamic_pointer_cast<KWAppProtocolViewController>(top());
    ASSERT_TRUE(licence);
    EXPECT_EQ(licence->title(), "许可协议");
    ASSERT_TRUE(licence->webView());
    EXPECT_EQ(licence->webView()->mimeType(), "text/plain");
    EXPECT_EQ(licence->webView()->textEncoding(), "UTF-8");
    EXPECT_TRUE(licence->webView()->html().starts_with("Pomavi软件许可及服务协议\n")) << "the app's own text";
    // The text is on the screen, line for line, once the page has loaded.
    ASSERT_TRUE(h.app().runUntil([&] { return !licence->webView()->isLoading(); }));
    EXPECT_TRUE(h.screen().isShowing(licence->webView()->html()));
    EXPECT_EQ(licence->webView()->shownText(), licence->webView()->html());
    ASSERT_TRUE(h.screen().tapBack());
    EXPECT_EQ(top(), page);

    ASSERT_TRUE(h.screen().tap("功能介绍"));
    EXPECT_TRUE(std::dynamic_pointer_cast<KWAppProfileViewController>(top()));
}

TEST_F(AboutPagesTest, TheVersionCheckActsOnUpgradeFirstAndOpensOnlyWebAddresses) {
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        const char* alert;
        std::vector<std::string> opened;
        const char* updatePage; // the guide address of the update page pushed, or null for none
        const char* hud;
    } cases[] = {
        {"upToDateWhateverForceSays",
         FakeServer::json({{"state", "1"}, {"updetail", {{"upgrade", "0"}, {"force", "1"}, {"guideurl", "http://g"}}}}),
         "已是最新版本",
         {},
         nullptr,
         ""},
        {"optional",
         FakeServer::json(
             {{"state", 1}, {"updetail", {{"upgrade", "1"}, {"force", "0"}, {"upgradeurl", "https://u/a"}}}}),
         "",
         {"https://u/a"},
         nullptr,
         ""},
        {"optionalNotWeb",
         FakeServer::json(
             {{"state", "1"}, {"updetail", {{"upgrade", "1"}, {"force", "0"}, {"upgradeurl", "javascript:alert(1)"}}}}),
         "",
         {},
         nullptr,
         ""},
        {"forced",
         FakeServer::json(
             {{"state", "1"}, {"updetail", {{"upgrade", "1"}, {"force", "1"}, {"guideurl", "https://g/1"}}}}),
         "",
         {},
         "https://g/1",
         ""},
        {"forcedNotWeb",
         FakeServer::json(
             {{"state", "1"}, {"updetail", {{"upgrade", "1"}, {"force", "1"}, {"guideurl", "file:///etc/passwd"}}}}),
         "",
         {},
         "file:///etc/passwd",
         ""},
        {"refused", FakeServer::json({{"state", "0"}, {"updetail", {{"upgrade", "0"}}}}), "", {}, nullptr, ""},
        {"notJson", FakeServer::fault(FakeServer::Fault::NotJson), "", {}, nullptr, ""},
        {"dropped", FakeServer::fault(FakeServer::Fault::DropConnection), "", {}, nullptr, "网络错误,连接不到服务器"},
    };
    auto page = about();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.server().on(kUpdate, c.reply);
        const auto opened = Application::shared().openedURLs().size();
        const auto checks = h.server().requestCount(kUpdate);
        ASSERT_TRUE(h.screen().tap("检查更新"));
        ASSERT_TRUE(h.app().runUntil([&] { return !page->isWaitingForReplies(); }));
        h.settle();
        EXPECT_GT(h.server().requestCount(kUpdate), checks);
        EXPECT_EQ(h.screen().alertText(), c.alert);
        EXPECT_EQ(std::vector<std::string>(Application::shared().openedURLs().begin() + long(opened),
                                           Application::shared().openedURLs().end()),
                  c.opened);
        EXPECT_EQ(h.screen().hudText(), c.hud);
        auto update = std::dynamic_pointer_cast<KWUpDateViewController>(top());
        if (c.updatePage) {
            ASSERT_TRUE(update);
            EXPECT_EQ(update->Url(), c.updatePage);
            // Its button leaves the app only for a web address.
            const auto before = Application::shared().openedURLs().size();
            ASSERT_TRUE(h.screen().tap(std::static_pointer_cast<View>(update->updateButton())));
            const bool web = std::string(c.updatePage).starts_with("http");
            EXPECT_EQ(Application::shared().openedURLs().size(), before + (web ? 1 : 0));
            AppHarness::tabRoot(0)->navigationController()->popViewControllerAnimated(false);
            AppHarness::tabRoot(0)->navigationController()->setNavigationBarHidden(false);
        } else {
            EXPECT_FALSE(update);
        }
        if (!std::string(c.alert).empty()) {
            ASSERT_TRUE(h.screen().tapAlertButton("确定"));
        }
        h.screen().advance(3);
    }
    const auto sent = h.server().lastRequest(kUpdate);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->form, (FakeServer::Fields{{"Device", "2"}, {"Ver", "6.0"}, {"AppID", "com.harborquill.app"}}));
}

TEST_F(AboutPagesTest, FeedbackSendsAnyTextButAnEmptyOneAndLeavesOnlyOnSuccess) {
    auto page = feedback();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "意见反馈");
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right));
    EXPECT_EQ(h.screen().alertText(), "内容不能为空");
    h.screen().advance(1);
    EXPECT_EQ(h.server().requestCount(kFeedback), 0u);

    struct Case {
        const char* name;
        FakeServer::Reply reply;
        const char* hud;
        bool stays;
    } cases[] = {
        {"refused", FakeServer::json({{"state", 0}}), "发送失败", true},
        {"numberOne", FakeServer::json({{"state", 1}}), "发送成功", false},
    };
    ASSERT_TRUE(h.screen().tapTag(FeedbackViewController::kTextViewTag));
    ASSERT_TRUE(h.screen().type("", " ")) << h.screen().lastError();
    h.server().on(kFeedback, FakeServer::fault(FakeServer::Fault::DropConnection));
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right));
    ASSERT_TRUE(h.app().runUntil([&] { return !page->isWaitingForReplies(); }));
    EXPECT_EQ(h.screen().hudText(), "网络错误,连接不到服务器");
    EXPECT_EQ(top(), page);
    h.screen().advance(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.server().on(kFeedback, c.reply);
        ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right));
        ASSERT_TRUE(h.app().runUntil([&] { return !page->isWaitingForReplies(); }));
        EXPECT_EQ(h.screen().hudText(), c.hud);
        EXPECT_EQ(top() == page, c.stays);
        EXPECT_EQ(page->textView()->text(), " ");
        h.screen().advance(3);
    }
    EXPECT_EQ(h.server().lastRequest(kFeedback)->form,
              (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount}, {"Content", " "}, {"Sign", "1"}}));
}

TEST_F(AboutPagesTest, TheFeatureIntroductionIsChosenByUserTypeAndScrollsToItsEnd) {
    struct Case {
        User user;
        const char* picture;
        double height;
    } cases[] = {{User::Student, "more_image_about_parent", 843.5}, {User::Teacher, "more_image_about_teacher", 1050}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        ASSERT_TRUE(h.loginAs(c.user));
        auto page = open<KWAppProfileViewController>("KWAppProfileViewController");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), "功能介绍");
        EXPECT_EQ(page->picture()->image() ? page->picture()->image()->name() : "", c.picture);
        EXPECT_EQ(page->picture()->frame().height(), c.height);
        EXPECT_EQ(page->scrollView()->contentSize().height, c.height + 64);
        h.logOut();
    }
}

} // namespace
