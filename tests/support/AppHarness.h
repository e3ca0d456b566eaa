#pragma once

#include "platform/core/Json.h"
#include "platform/testing/ScreenDriver.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}
class KWAppDelegate;
class KWViewController;
class MainTabBarViewController;

// The whole app for one test: a fresh TestApp (sandbox, manual clock) whose configuration points the main
// and upload API at a FakeServer on 127.0.0.1, the app launched with KWAppDelegate, and a ScreenDriver to
// tap, type and read the screen as a person would.
//
//     AppHarness h;                      // launched, the login screen shows
//     ASSERT_TRUE(h.loginAs(AppHarness::User::Student));
//     h.screen().tapTab(3);
//
// Build it with launch = false to change the device profile or the push answer before launch().
//
// The server answers what the class tab asks after every login ("Update": nothing newer, "GetQuans": no
// posts, "GetNewNoticeCount": none), and what the micro-education tab asks when it is opened
// ("GetWeiJiaoYu": no articles), until a test answers those itself.
class AppHarness {
public:
    enum class User { Teacher, Student };

    static constexpr const char* kTeacherAccount = "t1001";
    static constexpr const char* kStudentAccount = "s2001";
    static constexpr const char* kPassword = "demo-Pass-42";
    static constexpr const char* kLoadingText = "正在登录中....";
    static constexpr double kSecondsToLogOut = 5;

    explicit AppHarness(bool launch = true);
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    void launch();

    FakeServer& server() { return server_; }
    TestApp& app() { return app_; }
    platform::testing::ScreenDriver& screen() { return screen_; }
    std::shared_ptr<KWAppDelegate> delegate() const;
    std::shared_ptr<KWViewController> loginScreen() const;
    static std::shared_ptr<MainTabBarViewController> tabBar();

    // Canned "Login" replies of the demo users: a teacher of two classes, a student of one.
    // How many analytics events of that id were recorded, and the key window's root controller.
    static int analyticsEventCount(const std::string& eventId);
    // Expects what every login that reaches the tab bar stores: "userType", "myinfo" and "UserDic" from the
    // reply, and the seven setting defaults.
    static void expectStoredSession(const platform::Json& reply);
    static std::shared_ptr<platform::ViewController> windowRoot();

    static platform::Json teacherReply();
    static platform::Json studentReply();
    static std::string account(User user);

    void answerLogin(const platform::Json& reply);
    void answerLogin(FakeServer::Reply reply);

    // Replaces what the two login fields show with the texts (tapping each, its clear button, then
    // typing) and taps "登录"; when a request went out, serves the app until its reply has been handled.
    // False, with the reason in screen().lastError(), when a step could not be done.
    bool submitLogin(const std::string& account, const std::string& password);
    // Answers "Login" with the demo user's reply, logs in, and checks that the main tab bar shows; then
    // serves the app until the requests the tab bar's screens send at once (the class tab's version check
    // and first page) have been answered.
    bool loginAs(User user);
    // Serves the app until no request of it is on its way and what their replies posted has run.
    bool settle();
    // The settings screen's log-out (KWSession::logOut), a few seconds (on the clock) after the login:
    // forgets "UserDic", detaches the tabs and makes a new navigation controller on the shared login screen
    // the window's root.
    void logOut();

    // The class names of the tab roots now in the tab bar, in tab order.
    std::vector<std::string> tabRootClassNames() const;
    // The root screen of tab `index` of the main tab bar, or nothing (before a login).
    static std::shared_ptr<platform::ViewController> tabRoot(std::size_t index);
    // Whether the tab bar is what the key window shows now.
    bool tabBarShows() const;

private:
    FakeServer server_;
    TestApp app_;
    platform::testing::ScreenDriver screen_;
};
