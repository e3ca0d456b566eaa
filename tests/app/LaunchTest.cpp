#include "app/KWAppDelegate.h"
#include "app/KWViewController.h"
#include "services/KWUserInfomation.h"
#include "services/SQlite3.h"
#include "tests/support/AppHarness.h"

#include "platform/core/Config.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Settings.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(AppLaunch, ShowsTheLoginScreenInAGreenKeyWindow) {
    AppHarness h;
    auto& app = Application::shared();
    auto delegate = h.delegate();
    ASSERT_TRUE(delegate);
    EXPECT_EQ(app.state(), Application::State::Active);

    auto window = app.keyWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window, delegate->window());
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->frame(), DeviceProfile::current().screenBounds());
    EXPECT_EQ(window->backgroundColor(), Color::fromRGB255(135, 211, 87));

    // A plain navigation controller holds the one login screen, its bar hidden.
    auto nav = std::dynamic_pointer_cast<NavigationController>(window->rootViewController());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->className(), "NavigationController");
    EXPECT_EQ(nav->topViewController(), KWViewController::shareInstance());
    EXPECT_EQ(delegate->loginController(), KWViewController::shareInstance());
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->isInteractivePopGestureEnabled());
    EXPECT_EQ(KWViewController::shareInstance()->view()->backgroundColor(), Color::white());
    for (const char* shown : {"请输入Tesslink账号", "请输入Tesslink密码", "登录"})
        EXPECT_TRUE(h.screen().isShowing(shown)) << shown;
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);

    // The resource table exists already, so making it again makes nothing.
    EXPECT_FALSE(SQlite3::defaultDBManager()->createTableSourceUrl());
    EXPECT_EQ(WeChatApi::shared()->registeredAppId(), h.app().context().config().string("wechatAppId"));
    EXPECT_TRUE(Analytics::shared()->isStarted());

    // Nothing to re-check on the activation right after launch; a memory warning changes nothing.
    EXPECT_FALSE(delegate->date());
    EXPECT_EQ(h.server().requestCount("/v2/Update"), 0u);
    app.memoryWarning();
    EXPECT_EQ(window->rootViewController(), nav);
}

// Below version 8 the one old call, from 8 on settings then remote registration: each version has only its
// own way, so a launch that took the other one would register nothing.
TEST(AppLaunch, RegistersForAlertBadgeAndSoundOnEverySystemVersion) {
    for (const char* version : {"6.1", "7.1", "7.9", "8.0", "8.4"}) {
        SCOPED_TRACE(version);
        AppHarness h(false);
        DeviceProfile::current().setSystemVersion(version);
        h.launch();
        EXPECT_EQ(Application::shared().registeredNotificationTypes(), 7u);
        EXPECT_EQ(Application::shared().remoteRegistrationCount(), 1);
        EXPECT_TRUE(DeviceProfile::current().unavailableCalls().empty());
        EXPECT_EQ(h.app().context().settings().string("DviceToken").size(), 64u) << "the token arrived";
    }
}

TEST(AppLaunch, DeviceTokenIsStoredAsBareHexDigits) {
    AppHarness h(false);
    const std::string token("\x0a\x1b\x2c\x3d\x4e\x5f\x60\x71\x82", 9);
    ASSERT_EQ(Application::describeData(token), "<0a1b2c3d 4e5f6071 82>");
    Application::shared().setPushRegistrationResult({token, {}});
    h.launch();
    auto& settings = h.app().context().settings();
    EXPECT_EQ(settings.string("DviceToken"), "0a1b2c3d4e5f607182");
    // Written through at once, not only at exit.
    EXPECT_EQ(Settings(settings.file()).string("DviceToken"), "0a1b2c3d4e5f607182");
}

TEST(AppLaunch, FailedPushRegistrationStoresNoToken) {
    AppHarness h(false);
    Application::shared().setPushRegistrationResult({std::nullopt, "no network"});
    h.launch();
    EXPECT_FALSE(h.app().context().settings().has("DviceToken"));
    EXPECT_TRUE(h.screen().isShowing("登录"));
}

// `depth` arrays nested in one another.
Json nestedArrays(int depth) {
    Json value = Json::array();
    for (int i = 1; i < depth; ++i)
        value = Json::array({std::move(value)});
    return value;
}

// A login reply holding more than the stored settings may hold to be read (the dictionary they are kept in
// counts), or holding what a reader of the file could take long on: the login goes on with the whole reply, the console
// says what is kept for the run only, and what the next launch reads still has the account and password, the settings
// read as they are.
TEST(AppLaunch, AfterALoginReplyOfAnyShapeTheNextLaunchStillHasTheAccount) {
    Json keys = Json::object();
    for (int i = 0; i <= 10'000; ++i)
        keys["k" + std::to_string(i)] = i;
    Json keysInAll = Json::array();
    for (int i = 0; i < 10; ++i)
        keysInAll.push_back(keys);
    struct Case {
        const char* name;
        Json held; // under "extra" in the reply
        bool stored;
    } cases[] = {
        {"10,001 {}", Json(std::vector<Json>(10'001, Json::object())), false},
        {"10,001 keys in one object", keys, false},
        {"100,010 keys in all", keysInAll, false},
        {"nested exactly 128 deep", nestedArrays(127), true}, // inside the reply
        // The largest dictionary counts wherever it is walked: here before a smaller one.
        {"10,001 keys in an object before a smaller one", Json::array({Json{{"a", 1}}, keys}), false},
        // Every value counts, an empty text as much as a key.
        {"250,000 empty texts", Json(std::vector<Json>(250'000, "")), false},
        // Kept whole, and read back at the next launch in time linear in the file (as XML, libplist took
        // over a minute on its entities).
        {"1 MiB of \"<\" in a text", std::string(1 << 20, '<'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        Json reply = AppHarness::teacherReply();
        reply["extra"] = c.held;
        h.answerLogin(reply);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(h.submitLogin(AppHarness::kTeacherAccount, AppHarness::kPassword)) << h.screen().lastError();
        const std::string console = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(h.tabBarShows());
        EXPECT_EQ(KWUserInfomation::shareInstance()->_dic(), reply) << "the session goes on with the whole reply";
        EXPECT_EQ(console.find("\"UserDic\" is kept for this run only") != std::string::npos, !c.stored) << console;

        // What the next launch reads.
        auto& context = h.app().context();
        ::testing::internal::CaptureStderr();
        const Settings next(context.settings().file());
        const CredentialStore credentials(context.credentials().folder());
        const auto password = credentials.get("passWord");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "read as they are";
        EXPECT_EQ(next.string("userID"), AppHarness::kTeacherAccount);
        EXPECT_EQ(password, AppHarness::kPassword);
        EXPECT_EQ(next.string("userType"), "2");
        EXPECT_EQ(next.value("UserDic"), c.stored ? reply : Json());
    }
}

} // namespace
