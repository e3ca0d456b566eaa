#include "platform/ui/Application.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/RecordingController.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class RecordingDelegate : public ApplicationDelegate {
public:
    std::vector<std::string> calls;
    std::string token;
    std::string error;
    bool openResult = true;
    std::shared_ptr<Window> window;

    bool didFinishLaunching(const Json& options) override {
        calls.push_back("launch " + options.dump());
        // As the app does: its window over the screen, shown.
        window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
        window->makeKeyAndVisible();
        return true;
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& t) override {
        calls.push_back("token");
        token = t;
    }
    void didFailToRegisterForRemoteNotifications(const std::string& e) override {
        calls.push_back("tokenFailed");
        error = e;
    }
    void didReceiveRemoteNotification(const Json& payload) override { calls.push_back("remote " + payload.dump()); }
    void willResignActive() override { calls.push_back("willResignActive"); }
    void didEnterBackground() override { calls.push_back("didEnterBackground"); }
    void willEnterForeground() override { calls.push_back("willEnterForeground"); }
    void didBecomeActive() override { calls.push_back("didBecomeActive"); }
    void willTerminate() override { calls.push_back("willTerminate"); }
    void didReceiveMemoryWarning() override { calls.push_back("memoryWarning"); }
    bool openURL(const std::string& url, const std::string& source) override {
        calls.push_back("open " + url + " from " + source);
        return openResult;
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    std::vector<std::string> launch() {
        EXPECT_TRUE(app().launch(delegate));
        auto calls = delegate->calls;
        delegate->calls.clear();
        return calls;
    }
    static Application& app() { return Application::shared(); }

    TestApp testApp;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ApplicationTest, LaunchFinishesThenBecomesActive) {
    EXPECT_EQ(app().state(), Application::State::NotLaunched);
    EXPECT_THAT(launch(), ElementsAre("launch {}", "didBecomeActive"));
    EXPECT_EQ(app().state(), Application::State::Active);
    EXPECT_EQ(app().delegate(), delegate);
    EXPECT_EQ(app().delegateAs<RecordingDelegate>(), delegate);
    EXPECT_EQ(app().keyWindow(), delegate->window);
    EXPECT_EQ(app().lastWindow(), delegate->window);
    EXPECT_TRUE(delegate->window->isKeyWindow());

    EXPECT_FALSE(app().launch(std::make_shared<RecordingDelegate>())) << "one launch per app";
    EXPECT_EQ(app().delegate(), delegate);
}

TEST_F(ApplicationTest, EachContextHasItsOwnApplication) {
    launch();
    auto first = Application::sharedPtr();
    {
        TestApp other;
        EXPECT_NE(Application::sharedPtr(), first);
        EXPECT_EQ(Application::shared().state(), Application::State::NotLaunched);
    }
    testApp.context().makeCurrent();
    EXPECT_EQ(Application::sharedPtr(), first);
}

TEST_F(ApplicationTest, BackgroundAndForegroundInPlatformOrder) {
    launch();
    std::vector<std::string> posted;
    auto& center = testApp.context().notifications();
    std::vector<Subscription> subs;
    for (const char* name : {Application::DidEnterBackgroundNotification, Application::WillEnterForegroundNotification,
                             Application::DidBecomeActiveNotification, Application::WillResignActiveNotification})
        subs.push_back(center.observe(name, [&](const Notification& n) { posted.push_back(n.name); }));

    app().enterBackground();
    EXPECT_THAT(delegate->calls, ElementsAre("willResignActive", "didEnterBackground"));
    EXPECT_EQ(app().state(), Application::State::Background);
    app().enterBackground();
    EXPECT_EQ(delegate->calls.size(), 2u) << "already in the background";

    delegate->calls.clear();
    app().becomeActive();
    EXPECT_THAT(delegate->calls, ElementsAre("willEnterForeground", "didBecomeActive"));
    app().becomeActive();
    EXPECT_EQ(delegate->calls.size(), 2u) << "already active";
    EXPECT_THAT(posted, ElementsAre("ApplicationWillResignActive", "ApplicationDidEnterBackground",
                                    "ApplicationWillEnterForeground", "ApplicationDidBecomeActive"));
}

TEST_F(ApplicationTest, EventsBeforeLaunchReachNobody) {
    app().enterBackground();
    app().becomeActive();
    EXPECT_EQ(app().state(), Application::State::NotLaunched);
    EXPECT_FALSE(app().openURLFromOtherApp("tencent123://x", "com.other"));
}

TEST_F(ApplicationTest, PushTokenArrivesOnTheMainLoopAfterRegistering) {
    launch();
    app().registerUserNotificationSettings(NotificationType::Alert | NotificationType::Badge | NotificationType::Sound);
    app().registerForRemoteNotifications();
    EXPECT_THAT(delegate->calls, IsEmpty()) << "never inside the registering call";
    testApp.runLoop().runUntilIdle();
    EXPECT_THAT(delegate->calls, ElementsAre("token"));
    EXPECT_EQ(delegate->token, Application::defaultDeviceToken());
    EXPECT_EQ(delegate->token.size(), 32u);
    EXPECT_EQ(app().registeredNotificationTypes(), 7u);
}

TEST_F(ApplicationTest, PushRegistrationCanFail) {
    DeviceProfile::current().setSystemVersion("7.1");
    launch();
    app().setPushRegistrationResult({std::nullopt, "no valid aps-environment"});
    app().registerForRemoteNotificationTypes(7);
    testApp.runLoop().runUntilIdle();
    EXPECT_THAT(delegate->calls, ElementsAre("tokenFailed"));
    EXPECT_EQ(delegate->error, "no valid aps-environment");
    EXPECT_EQ(app().remoteRegistrationCount(), 1);
}

// Each system version has one way to register: the other way's calls do nothing but get noted.
TEST_F(ApplicationTest, PushRegistrationTakesOnlyTheWayOfTheSystemVersion) {
    struct Case {
        const char* version;
        bool newWay; // settings, then remote registration
        bool registers;
        std::vector<std::string> unavailable;
    } cases[] = {
        {"7.1", false, true, {}},
        {"7.1", true, false, {"registerUserNotificationSettings", "registerForRemoteNotifications"}},
        {"8.0", true, true, {}},
        {"8.0", false, false, {"registerForRemoteNotificationTypes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.newWay ? " settings then remote" : " types"));
        TestApp fresh;
        DeviceProfile::current().setSystemVersion(c.version);
        auto& application = Application::shared();
        if (c.newWay) {
            application.registerUserNotificationSettings(7);
            application.registerForRemoteNotifications();
        } else {
            application.registerForRemoteNotificationTypes(7);
        }
        EXPECT_EQ(application.registeredNotificationTypes(), c.registers ? 7u : 0u);
        EXPECT_EQ(application.remoteRegistrationCount(), c.registers ? 1 : 0);
        EXPECT_EQ(DeviceProfile::current().unavailableCalls(), c.unavailable);
    }
    testApp.context().makeCurrent();
}

TEST_F(ApplicationTest, PushAnswerAfterTheAppIsGoneReachesNobody) {
    auto other = std::make_unique<TestApp>();
    auto otherDelegate = std::make_shared<RecordingDelegate>();
    Application::shared().launch(otherDelegate);
    Application::shared().registerForRemoteNotifications();
    other->context().clearShared(); // the application goes with its pending answer still queued
    other->runLoop().runUntilIdle();
    EXPECT_EQ(otherDelegate->token, "");
    other.reset();
    testApp.context().makeCurrent();
}

TEST(DescribeDataTest, GroupsOfFourBytesInAngleBrackets) {
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", "<>"},
        {"\x01", "<01>"},
        {"\xab\xcd\xef\x01", "<abcdef01>"},
        {std::string("\xab\xcd\xef\x01\x00", 5), "<abcdef01 00>"},
        {"\x01\x02\x03\x04\x05\x06\x07\x08", "<01020304 05060708>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application::describeData(c.bytes), c.text) << c.text;
}

TEST_F(ApplicationTest, OpenURLRecordsWhatTheAppHandsToTheSystem) {
    EXPECT_TRUE(app().openURL("https://example.org/app/download"));
    EXPECT_TRUE(app().openURL("itms-services://?action=download-manifest"));
    EXPECT_FALSE(app().openURL("no scheme here"));
    EXPECT_FALSE(app().openURL(""));
    EXPECT_FALSE(app().openURL(":missing"));
    EXPECT_THAT(app().openedURLs(),
                ElementsAre("https://example.org/app/download", "itms-services://?action=download-manifest"));
}

TEST_F(ApplicationTest, URLFromAnotherAppGoesToTheDelegate) {
    launch();
    EXPECT_TRUE(app().openURLFromOtherApp("wx123://oauth", "com.tencent.xin"));
    delegate->openResult = false;
    EXPECT_FALSE(app().openURLFromOtherApp("tencent1://share", "com.tencent.mqq"));
    EXPECT_THAT(delegate->calls,
                ElementsAre("open wx123://oauth from com.tencent.xin", "open tencent1://share from com.tencent.mqq"));
    EXPECT_THAT(app().openedURLs(), IsEmpty());
}

TEST_F(ApplicationTest, RemoteNotificationMemoryWarningAndTermination) {
    launch();
    app().receiveRemoteNotification(Json{{"aps", {{"alert", "hi"}}}});
    app().memoryWarning();
    app().terminate();
    app().terminate();
    EXPECT_THAT(delegate->calls, ElementsAre(R"(remote {"aps":{"alert":"hi"}})", "memoryWarning", "willTerminate"));
}

TEST_F(ApplicationTest, ReplacingTheWindowRootTearsTheOldScreensDown) {
    launch();
    auto log = std::make_shared<RecordingController::Log>();
    auto login = std::make_shared<RecordingController>("Login", log);
    auto modal = std::make_shared<RecordingController>("Modal", log);
    auto setup = std::make_shared<RecordingController>("Setup", log);
    auto window = delegate->window;
    auto nav = NavigationController::create(login);
    window->setRootViewController(nav);
    login->presentViewController(modal, false);
    log->clear();

    window->setRootViewController(setup);
    EXPECT_THAT(take(log), ElementsAre("Setup.load", "Modal.willDisappear", "Setup.willAppear", "Modal.didDisappear",
                                       "Setup.didAppear"));
    ASSERT_EQ(window->subviews().size(), 1u) << "the old root and what it presented left the window";
    EXPECT_EQ(window->subviews()[0], setup->view());
    EXPECT_EQ(window->rootViewController(), setup);
    EXPECT_EQ(window->topViewController(), setup);
    EXPECT_EQ(login->appearanceState(), AppearanceState::Disappeared);
}

TEST_F(ApplicationTest, HiddenWindowShowsItsRootOnlyWhenMadeVisible) {
    auto log = std::make_shared<RecordingController::Log>();
    auto root = std::make_shared<RecordingController>("Root", log);
    auto window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    EXPECT_TRUE(window->isHidden());
    window->setRootViewController(root);
    EXPECT_THAT(take(log), ElementsAre("Root.load")) << "put in place, not shown";
    EXPECT_THAT(app().windows(), IsEmpty());
    window->makeKeyAndVisible();
    EXPECT_THAT(take(log), ElementsAre("Root.willAppear", "Root.didAppear"));
    EXPECT_THAT(app().windows(), ElementsAre(window));
    window->makeKeyAndVisible();
    EXPECT_THAT(take(log), IsEmpty());
}

TEST_F(ApplicationTest, LastWindowIsTheLatestShown) {
    auto first = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    auto second = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    first->makeKeyAndVisible();
    second->setHidden(false);
    EXPECT_EQ(app().keyWindow(), first);
    EXPECT_EQ(app().lastWindow(), second);
    second->makeKeyWindow();
    EXPECT_EQ(app().keyWindow(), second);
    EXPECT_FALSE(first->isKeyWindow());
}

TEST_F(ApplicationTest, StatusBarStateAndItsEffectOnTheBars) {
    auto window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    auto nav = NavigationController::create(std::make_shared<ViewController>());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    EXPECT_EQ(nav->navigationBar()->frame().y(), 20);

    app().setStatusBarStyle(StatusBarStyle::LightContent, false);
    app().setStatusBarHidden(true);
    EXPECT_EQ(app().statusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_TRUE(DeviceProfile::current().isStatusBarHidden());
    EXPECT_EQ(nav->navigationBar()->frame().y(), 0);

    app().setApplicationIconBadgeNumber(4);
    app().setIdleTimerDisabled(true);
    EXPECT_EQ(app().applicationIconBadgeNumber(), 4);
    EXPECT_TRUE(app().isIdleTimerDisabled());
}

} // namespace
