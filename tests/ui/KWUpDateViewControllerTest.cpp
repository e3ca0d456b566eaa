#include "ui/KWUpDateViewController.h"
#include "ui/KWUpdatePresenter.h"
#include "ui/UIViewControllerExtend.h"

#include "platform/core/Config.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

namespace {

using Action = KWVersionCheck::Action;
using platform::Json;

class KWUpdatePageTest : public ::testing::Test {
protected:
    TestApp app;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<UIViewControllerExtend> home = std::make_shared<UIViewControllerExtend>();

    void show(std::shared_ptr<platform::ViewController> root) {
        window = std::make_shared<platform::Window>(platform::DeviceProfile::current().screenBounds());
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
    }
    const std::vector<std::string>& opened() { return platform::Application::shared().openedURLs(); }
};

TEST_F(KWUpdatePageTest, ButtonSitsLowerOnTheTallScreen) {
    struct Case {
        platform::Size pixels;
        double y;
    } cases[] = {{{640, 1136}, 418}, {{640, 960}, 400}};
    for (const auto& c : cases) {
        platform::DeviceProfile::current().setScreenPixelSize(c.pixels);
        auto page = KWUpdatePresenter::makeUpdatePage("http://127.0.0.1/guide");
        auto button = page->updateButton();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), (platform::Rect{38, c.y, 244, 45}));
        EXPECT_EQ(button->backgroundImageForState(platform::ControlState::Normal)->name(), "按钮");
        // The page is the repeated picture over the whole view, white beneath.
        auto background = std::dynamic_pointer_cast<platform::ImageView>(page->view()->subviews().front());
        ASSERT_TRUE(background);
        EXPECT_EQ(background->image()->name(), "ios");
        EXPECT_EQ(background->frame(), page->view()->bounds());
        EXPECT_EQ(page->view()->backgroundColor(), platform::Color::white());
        EXPECT_TRUE(page->hidesBottomBarWhenPushed());
        EXPECT_EQ(page->Url(), "http://127.0.0.1/guide");
    }
}

TEST_F(KWUpdatePageTest, PushedPageHidesTheBarAndOpensOnlyAWebGuide) {
    auto navigation = platform::NavigationController::create(home);
    show(navigation);
    KWUpdatePresenter::showInWindow(*window, {Action::ForceUpdate, "https://127.0.0.1/guide"});
    auto page = std::dynamic_pointer_cast<KWUpDateViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    ASSERT_TRUE(page->updateButton()->simulateTap()) << platform::View::lastTouchRefusal();
    EXPECT_EQ(opened(), std::vector<std::string>{"https://127.0.0.1/guide"});

    page->setUrl("javascript:alert(1)");
    ASSERT_TRUE(page->updateButton()->simulateTap());
    page->setUrl("");
    ASSERT_TRUE(page->updateButton()->simulateTap());
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(KWUpdatePageTest, ForcedPageReplacesARootThatIsNoNavigationController) {
    auto tabs = std::make_shared<platform::TabBarController>();
    tabs->setViewControllers({platform::NavigationController::create(home)});
    show(tabs);
    KWUpdatePresenter::showInWindow(*window, {Action::ForceUpdate, "http://127.0.0.1/guide"});
    auto page = std::dynamic_pointer_cast<KWUpDateViewController>(window->rootViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isOnScreen());
    EXPECT_EQ(page->Url(), "http://127.0.0.1/guide");
}

TEST_F(KWUpdatePageTest, UpgradeOpensOnlyAWebAddressAndNothingElseMoves) {
    auto navigation = platform::NavigationController::create(home);
    show(navigation);
    KWUpdatePresenter::showInWindow(*window, {Action::Upgrade, "file:///etc/passwd"});
    KWUpdatePresenter::showInWindow(*window, {Action::None, "http://127.0.0.1/none"});
    EXPECT_TRUE(opened().empty());
    KWUpdatePresenter::showInWindow(*window, {Action::Upgrade, "http://127.0.0.1/new.ipa"});
    EXPECT_EQ(opened(), std::vector<std::string>{"http://127.0.0.1/new.ipa"});
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(window->rootViewController(), navigation);
}

// The class tab's copy, against the server: the page goes onto the screen's own navigation controller, and
// a failed check is the screen's to report.
class KWUpdateFromScreenTest : public KWUpdatePageTest {
protected:
    FakeServer fake;
    std::shared_ptr<platform::NavigationController> navigation;
    void SetUp() override {
        app.context().config().set("mainApiBase", fake.base() + "/v2/");
        navigation = platform::NavigationController::create(home);
        show(navigation);
    }
};

TEST_F(KWUpdateFromScreenTest, ForcedUpdateIsPushedOnTheScreensNavigation) {
    fake.on("/v2/Update", FakeServer::json({{"state", 1},
                                            {"updetail",
                                             {{"force", "1"},
                                              {"upgrade", "1"},
                                              {"guideurl", "http://127.0.0.1/guide"},
                                              {"upgradeurl", "http://127.0.0.1/new"}}}}));
    int failures = 0;
    KWUpdatePresenter::updateApp(home, [&] { ++failures; });
    ASSERT_TRUE(app.runUntil([&] { return navigation->viewControllers().size() == 2; }));
    auto page = std::dynamic_pointer_cast<KWUpDateViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Url(), "http://127.0.0.1/guide");
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(failures, 0);
}

TEST_F(KWUpdateFromScreenTest, FailureIsReportedToALiveScreenOnly) {
    fake.on("/v2/Update", FakeServer::Fault::Http500NotJson);
    int failures = 0;
    KWUpdatePresenter::updateApp(home, [&] { ++failures; });
    ASSERT_TRUE(app.runUntil([&] { return failures == 1; }));

    // A screen gone before the answer hears nothing: its check goes with it, cancelled, and lets go of
    // what the handlers held at once.
    auto gone = std::make_shared<UIViewControllerExtend>();
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> reported = token;
    KWUpdatePresenter::updateApp(gone, [&failures, token] { ++failures; });
    EXPECT_EQ(gone->requests().running(), 1u);
    token.reset();
    gone.reset();
    EXPECT_TRUE(reported.expired());
    app.runLoop().runUntilIdle();
    EXPECT_EQ(failures, 1);
}

} // namespace
