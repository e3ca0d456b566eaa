#include "app/KWAppDelegate.h"
#include "app/MainTabBarViewController.h"
#include "tests/support/AppHarness.h"
#include "ui/KWUpDateViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using platform::Application;
using platform::Json;

constexpr const char* kUpdate = "/v2/Update";
constexpr const char* kGuide = "http://127.0.0.1:9/guide";
constexpr const char* kNewVersion = "https://127.0.0.1:9/new";

Json forced() {
    return {{"state", "1"},
            {"updetail", {{"force", "1"}, {"upgrade", "1"}, {"guideurl", kGuide}, {"upgradeurl", kNewVersion}}}};
}

Json upgrade(const std::string& url) {
    return {{"state", "1"}, {"updetail", {{"force", "0"}, {"upgrade", "1"}, {"upgradeurl", url}}}};
}

// The update page the person sees, if any.
std::shared_ptr<KWUpDateViewController> shownPage(AppHarness& h) {
    auto top = h.delegate()->window()->topViewController();
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(top))
        top = navigation->topViewController();
    return std::dynamic_pointer_cast<KWUpDateViewController>(top);
}

// The delegate's own version check: run when the app comes back after more than 600 seconds in the
// background. It shows nothing when the check fails.
class AppVersionCheckTest : public ::testing::Test {
protected:
    AppHarness h;

    std::shared_ptr<platform::Window> window() { return h.delegate()->window(); }
    std::shared_ptr<KWUpDateViewController> shownPage() { return ::shownPage(h); }
    void awayFor(double seconds) {
        Application::shared().enterBackground();
        h.screen().advance(seconds);
        Application::shared().becomeActive();
    }
    // "Update" answers with these replies in turn (the last one from then on).
    void answerInTurn(std::vector<FakeServer::Reply> replies) {
        auto served = std::make_shared<std::atomic<std::size_t>>(0);
        h.server().on(kUpdate, [replies = std::move(replies), served](const FakeServer::Request&) {
            const auto at = served->fetch_add(1);
            return replies[std::min(at, replies.size() - 1)];
        });
    }
    // Comes back after a long stay once the previous check has reached the server, so the answers are
    // acted on in the order they were served.
    void awayLongAfter(std::size_t checksSoFar) {
        ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kUpdate) >= checksSoFar; }));
        awayFor(601);
    }
    const std::vector<std::string>& opened() { return Application::shared().openedURLs(); }
};

TEST(AppVersionRecheck, OnlyAStayOfMoreThan600SecondsStartsTheCheck) {
    struct Case {
        std::vector<double> stays; // in the background, with 1000 seconds in the foreground between
        bool checks;
    } cases[] = {
        {{0}, false},
        {{599.999}, false},
        {{600}, false},
        {{600.001}, true},
        {{601}, true},
        {{86400}, true},
        // Each return measures from the latest entry into the background, not the first.
        {{500, 500}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stays.back());
        AppHarness h;
        h.server().on(kUpdate, FakeServer::json(forced()));
        for (std::size_t i = 0; i < c.stays.size(); ++i) {
            if (i > 0)
                h.screen().advance(1000);
            Application::shared().enterBackground();
            h.screen().advance(c.stays[i]);
            Application::shared().becomeActive();
        }
        if (!c.checks) {
            // Then a stay that does start one, which must be the only check sent.
            Application::shared().enterBackground();
            h.screen().advance(601);
            Application::shared().becomeActive();
        }
        ASSERT_TRUE(h.app().runUntil([&] { return shownPage(h) != nullptr; }));
        EXPECT_EQ(h.server().requestCount(kUpdate), 1u);
        const auto sent = h.server().lastRequest(kUpdate);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->method, "POST");
        EXPECT_EQ(sent->field("Device"), "2");
        EXPECT_EQ(sent->field("Ver"), "6.0");
        EXPECT_EQ(sent->field("AppID"), "com.harborquill.app");
    }
}

TEST_F(AppVersionCheckTest, ForcedUpdateIsPushedOnTheRootNavigationAndOpensOnlyItsGuide) {
    h.server().on(kUpdate, FakeServer::json(forced()));
    awayFor(601);
    ASSERT_TRUE(h.app().runUntil([&] { return shownPage() != nullptr; }));
    auto page = shownPage();
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(window()->rootViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(h.screen().isShowing("登录"));
    // A forced update does not also open the upgrade address.
    EXPECT_TRUE(opened().empty());

    ASSERT_TRUE(h.screen().tap(page->updateButton())) << h.screen().lastError();
    EXPECT_EQ(opened(), std::vector<std::string>{kGuide});
}

TEST_F(AppVersionCheckTest, ForcedUpdateReplacesATabBarRoot) {
    ASSERT_TRUE(h.loginAs(AppHarness::User::Teacher));
    h.delegate()->showTabBarView(); // the window's root after a teacher's first-login set-up
    ASSERT_EQ(window()->rootViewController(), h.tabBar());
    h.server().on(kUpdate, FakeServer::json(forced()));
    awayFor(601);
    ASSERT_TRUE(h.app().runUntil(
        [&] { return std::dynamic_pointer_cast<KWUpDateViewController>(window()->rootViewController()) != nullptr; }));
    EXPECT_EQ(shownPage()->Url(), kGuide);
    EXPECT_FALSE(h.tabBar()->isOnScreen());
}

TEST_F(AppVersionCheckTest, UpgradeOpensOnlyAWebAddress) {
    answerInTurn({FakeServer::json(upgrade("javascript:alert(1)")), FakeServer::json(upgrade("file:///etc/passwd")),
                  FakeServer::json(upgrade(kNewVersion))});
    awayFor(601);
    awayLongAfter(1);
    awayLongAfter(2);
    ASSERT_TRUE(h.app().runUntil([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::vector<std::string>{kNewVersion});
    EXPECT_EQ(shownPage(), nullptr);
}

TEST_F(AppVersionCheckTest, FailedOrEmptyChecksShowNothing) {
    answerInTurn({FakeServer::fault(FakeServer::Fault::Http500NotJson), FakeServer::fault(FakeServer::Fault::NotJson),
                  FakeServer::json({{"state", "0"}, {"updetail", {{"force", "1"}, {"guideurl", kGuide}}}}),
                  FakeServer::json({{"state", "1"}, {"updetail", {{"force", "0"}, {"upgrade", "0"}}}}),
                  FakeServer::json(forced())});
    awayFor(601);
    for (std::size_t sent = 1; sent < 5; ++sent)
        awayLongAfter(sent);
    ASSERT_TRUE(h.app().runUntil([&] { return shownPage() != nullptr; }));
    EXPECT_EQ(h.server().requestCount(kUpdate), 5u);
    EXPECT_EQ(h.screen().hudText(), "");
    EXPECT_TRUE(opened().empty());
    // Only the last answer moved anything: one page on the stack.
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(window()->rootViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

} // namespace
