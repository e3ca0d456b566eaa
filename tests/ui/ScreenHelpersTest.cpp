#include "ui/HUDHelper.h"
#include "ui/KWSharedHUD.h"
#include "ui/UIViewControllerExtend.h"

#include "platform/testing/ScreenDriver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using platform::testing::ScreenDriver;

// A screen in a navigation controller in a shown window, on a fresh app.
class ScreenHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { show(); }

    void show() {
        window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
        screen = std::make_shared<UIViewControllerExtend>();
        nav = NavigationController::create(screen);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<Button> barButton(const NavigationItem::Items& items) {
        return items.empty() ? nullptr : std::dynamic_pointer_cast<Button>(items.back()->customView());
    }

    TestApp app;
    ScreenDriver driver;
    std::shared_ptr<Window> window;
    std::shared_ptr<UIViewControllerExtend> screen;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(ScreenHelpersTest, BarButtonsFollowTheSystemVersionAndRunTheirAction) {
    struct Case {
        const char* version;
        bool spacer;
    } cases[] = {{"6.1", false}, {"7.0", true}, {"8.0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        DeviceProfile::current().setSystemVersion(c.version);
        int left = 0, right = 0;
        screen->setLeftBarButton(
            "a.png", "b.png", [&] { ++left; }, "");
        screen->setRightBarButton(
            "分享", "分享点击", [&] { ++right; }, "");

        for (const auto* items :
             {&screen->navigationItem()->leftBarButtonItems(), &screen->navigationItem()->rightBarButtonItems()}) {
            ASSERT_EQ(items->size(), c.spacer ? 2u : 1u);
            if (c.spacer) {
                EXPECT_EQ(items->front()->kind(), BarButtonItem::Kind::FixedSpace);
                EXPECT_EQ(items->front()->width(), -8);
            }
        }
        auto back = barButton(screen->navigationItem()->leftBarButtonItems());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->frame().size, (Size{46, 22}));
        EXPECT_EQ(back->backgroundImageForState(ControlState::Normal)->name(), "返回_1.png");
        EXPECT_EQ(back->backgroundImageForState(ControlState::Selected)->name(), "返回点击.png");
        auto share = barButton(screen->navigationItem()->rightBarButtonItems());
        ASSERT_TRUE(share);
        EXPECT_EQ(share->frame().size, (Size{22, 15}));
        EXPECT_EQ(share->backgroundImageForState(ControlState::Normal)->name(), "分享");
        EXPECT_EQ(share->backgroundImageForState(ControlState::Highlighted)->name(), "分享点击");

        ASSERT_TRUE(driver.tap(back)) << driver.lastError();
        ASSERT_TRUE(driver.tap(share)) << driver.lastError();
        EXPECT_EQ(left, 1);
        EXPECT_EQ(right, 1);
    }
}

TEST_F(ScreenHelpersTest, TitledBarButtonsAreWhiteAndSizedForText) {
    int taps = 0;
    screen->setLeftBarButton(
        "", "", [&] { ++taps; }, "取消");
    screen->setRightBarButton(
        "", "", [&] { ++taps; }, "发送");
    auto cancel = barButton(screen->navigationItem()->leftBarButtonItems());
    auto send = barButton(screen->navigationItem()->rightBarButtonItems());
    ASSERT_TRUE(cancel && send);
    EXPECT_EQ(cancel->frame().size, (Size{80, 30}));
    EXPECT_EQ(send->frame().size, (Size{75, 15}));
    EXPECT_EQ(cancel->currentTitleColor(), Color::white());
    EXPECT_EQ(send->currentTitleColor(), Color::white());
    EXPECT_EQ(send->contentHorizontalAlignment(), ContentHorizontalAlignment::Right);
    ASSERT_TRUE(driver.tap("取消")) << driver.lastError();
    ASSERT_TRUE(driver.tap("发送")) << driver.lastError();
    EXPECT_EQ(taps, 2);
}

TEST_F(ScreenHelpersTest, TipMessageHasOneOkButton) {
    screen->showTipMsg("请先选择班级");
    EXPECT_EQ(driver.alertText(), "提示 / 请先选择班级");
    auto alert = AlertView::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"好的"});
    ASSERT_TRUE(driver.tapAlertButton("好的"));
    EXPECT_FALSE(AlertView::topAlert());
}

TEST_F(ScreenHelpersTest, AlertWithoutButtonsGoesAfterOneSecond) {
    auto alert = screen->showAlert("已保存");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->numberOfButtons(), 0);
    EXPECT_EQ(alert->tag(), 100);
    EXPECT_EQ(alert->delegate().get(), static_cast<AlertViewDelegate*>(screen.get()));
    driver.advance(0.99);
    EXPECT_TRUE(alert->isVisible());
    driver.advance(0.01);
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(ScreenHelpersTest, AlertWithoutButtonsGoesEvenWhenItsScreenHasGone) {
    auto alert = screen->showAlert("已保存");
    window->setRootViewController(nullptr);
    nav.reset();
    std::weak_ptr<UIViewControllerExtend> gone = screen;
    screen.reset();
    ASSERT_TRUE(gone.expired());
    driver.advance(1);
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(ScreenHelpersTest, ColourAndDigestHelpers) {
    EXPECT_EQ(screen->colorWithHexString(" #474747 "), Color::fromRGB255(71, 71, 71));
    EXPECT_EQ(screen->colorWithHexString("#47474"), Color::clear());
    struct Case {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72"}, // stops at the zero byte
        {"登录", "402d19e50fff44c827a4f3b608bd5812"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(screen->md5(c.text), c.digest) << c.text;
}

TEST_F(ScreenHelpersTest, ShowingAgainReplacesTheSharedHUDWithoutHidingTheFirst) {
    auto first = screen->showHUD("加载中");
    auto second = screen->showHUD("提交中");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(KWSharedHUD::shareInstance()->hud(), second);
    EXPECT_EQ(first->mode(), ProgressHUDMode::Text);
    screen->removeHUD();
    EXPECT_FALSE(second->isShown());
    EXPECT_FALSE(second->superview());
    EXPECT_TRUE(first->isShown());
    EXPECT_EQ(first->superview(), window);
    EXPECT_EQ(driver.hudText(), "加载中");
    // Nothing waits to hide it: it stays until removed.
    driver.advance(600);
    EXPECT_TRUE(first->isShown());
}

TEST_F(ScreenHelpersTest, ResultHUDsHideAfterTwoSeconds) {
    auto success = screen->showSuccessHUD("发布成功");
    ASSERT_TRUE(success);
    EXPECT_EQ(success->mode(), ProgressHUDMode::CustomView);
    auto picture = std::dynamic_pointer_cast<ImageView>(success->customView());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image()->name(), "checkmark.png");
    auto error = screen->showErrorHUD("网络错误,连接不到服务器");
    EXPECT_EQ(error->mode(), ProgressHUDMode::Text);
    EXPECT_EQ(driver.hudText(), "网络错误,连接不到服务器");

    driver.advance(1.99);
    EXPECT_TRUE(success->isShown());
    EXPECT_TRUE(error->isShown());
    driver.advance(0.01);
    EXPECT_FALSE(success->isShown());
    EXPECT_FALSE(error->superview());
    EXPECT_EQ(driver.hudText(), "");
}

TEST(ScreenHelpersWithoutWindow, ShowAndRemoveDoNothing) {
    TestApp app; // an app that has no window yet
    auto screen = std::make_shared<UIViewControllerExtend>();
    screen->removeHUD();
    EXPECT_FALSE(screen->showHUD("x"));
    screen->removeHUD();
    EXPECT_FALSE(HUDHelper::showSuccess("x"));
    EXPECT_FALSE(HUDHelper::showMessage("x", nullptr));
    HUDHelper::hideHUDForView(nullptr);
}

TEST_F(ScreenHelpersTest, IconHUDsGoAfterSevenTenthsOfASecond) {
    struct Case {
        bool success;
        bool ownView;
        const char* icon;
    } cases[] = {{true, false, "success.png"},
                 {false, false, "error.png"},
                 {true, true, "success.png"},
                 {false, true, "error.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        auto target = c.ownView ? screen->view() : nullptr;
        auto hud = c.success
                       ? (c.ownView ? HUDHelper::showSuccess("签到成功", target) : HUDHelper::showSuccess("签到成功"))
                       : (c.ownView ? HUDHelper::showError("今日已签到", target) : HUDHelper::showError("今日已签到"));
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->superview(), c.ownView ? screen->view() : std::static_pointer_cast<View>(window));
        EXPECT_EQ(hud->mode(), ProgressHUDMode::CustomView);
        auto icon = std::dynamic_pointer_cast<ImageView>(hud->customView());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->image()->name(), c.icon);
        driver.advance(0.69);
        EXPECT_TRUE(hud->isShown());
        driver.advance(0.01);
        EXPECT_FALSE(hud->isShown());
        EXPECT_FALSE(hud->superview());
    }
}

TEST_F(ScreenHelpersTest, WaitingMessageStaysUntilHiddenOnItsView) {
    auto hud = HUDHelper::showMessage("正在上传", screen->view());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), ProgressHUDMode::Indeterminate);
    EXPECT_TRUE(hud->dimBackground());
    EXPECT_EQ(driver.hudText(), "正在上传");
    driver.advance(100);
    EXPECT_TRUE(hud->isShown());
    // Hiding on another view leaves it.
    HUDHelper::hideHUDForView(nullptr);
    EXPECT_TRUE(hud->isShown());
    HUDHelper::hideHUDForView(screen->view());
    EXPECT_FALSE(hud->isShown());
    EXPECT_FALSE(hud->superview());

    auto overWindow = HUDHelper::showMessage("请稍候", nullptr);
    EXPECT_EQ(overWindow->superview(), window);
    HUDHelper::hideHUDForView(nullptr);
    EXPECT_FALSE(overWindow->isShown());
}

} // namespace
