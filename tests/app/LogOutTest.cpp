#include "app/KWViewController.h"
#include "app/MainTabBarViewController.h"
#include "me/KWMyStudentViewController.h"
#include "services/KWSession.h"
#include "tests/support/AppHarness.h"
#include "tests/support/HttpWorkerTestApi.h"

#include "platform/core/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using User = AppHarness::User;

// Log-out as the settings screen does it, through the session: the stored login reply goes, the session's
// screens go with their timers, and the login screen comes back as the root of a new navigation
// controller, still filled with the account.
TEST(LogOut, ShowsTheLoginScreenForgetsTheReplyAndStopsTheStudentsPoll) {
    AppHarness h;
    h.server().on("/v2/GetMsgCount", FakeServer::json({{"count", 3}}));
    ASSERT_TRUE(h.loginAs(User::Student)) << h.screen().lastError();
    std::weak_ptr<ViewController> oldRoot = AppHarness::windowRoot();
    std::weak_ptr<ViewController> more = h.tabRoot(3);
    ASSERT_FALSE(more.expired());

    h.screen().advance(AppHarness::kSecondsToLogOut);
    KWSession::logOut();

    auto nav = std::dynamic_pointer_cast<NavigationController>(AppHarness::windowRoot());
    ASSERT_TRUE(nav);
    EXPECT_NE(nav, oldRoot.lock());
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{h.loginScreen()}));
    EXPECT_FALSE(h.tabBarShows());
    EXPECT_TRUE(h.screen().isShowing("请输入Tesslink账号"));
    EXPECT_EQ(h.loginScreen()->accountField()->text(), AppHarness::kStudentAccount);

    auto& settings = h.app().context().settings();
    EXPECT_FALSE(settings.has("UserDic"));
    EXPECT_FALSE(Settings(settings.file()).has("UserDic"));
    EXPECT_EQ(settings.string("userID"), AppHarness::kStudentAccount);

    // The student's "more" tab has gone with its poll: a whole interval later nothing was asked.
    EXPECT_TRUE(h.tabBar()->viewControllers().empty());
    EXPECT_TRUE(more.expired());
    // A poll starts its request on the main thread as the clock passes, so any start is seen at once.
    int started = 0;
    HttpWorkerTestApi(*HttpWorker::of(h.app().context())).onStart([&](const FormRequest&) { ++started; });
    h.screen().advance(KWMyStudentViewController::kPollInterval);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(h.server().requestCount("/v2/GetMsgCount"), 0);
}

} // namespace
