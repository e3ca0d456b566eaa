/*
 * Runs the whole app against a FakeServer for one test. The constructor points the app's API bases
 * at the server and installs default replies; launch starts KWAppDelegate and drains the main
 * loop. The login helpers drive the login screen through the ScreenDriver, then run the app until
 * the HUD or the HTTP worker shows the work is done. The tab-bar accessors read the app's shared
 * instances rather than harness members, so the static ones work without a harness object.
 * expectStoredSession checks the settings a finished login left behind.
 */
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include "app/KWAppDelegate.h"
#include "app/KWViewController.h"
#include "app/MainTabBarViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/http/HttpWorker.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "services/KWSession.h"
#include "ui/KWScreenRegistry.h"

using platform::Json;

// Everything here happens before launch(), so the app's first requests already go to the fake
// server and find its default replies.
AppHarness::AppHarness(bool launchNow) {
    auto& config = app_.context().config();
    config.set("mainApiBase", server_.base() + "/v2/");
    config.set("uploadApiBase", server_.base() + "/up/v2/");
    screen_.setScreenOpener(KWScreenRegistry::opener());
    server_.on("/v2/Update", FakeServer::json({{"state", "1"}, {"updetail", {{"force", "0"}, {"upgrade", "0"}}}}));
    server_.on("/v2/GetQuans", FakeServer::json({{"state", "1"}, {"quans", Json::array()}}));
    server_.on("/v2/GetNewNoticeCount", FakeServer::json({{"count", 0}}));
    server_.on("/up/v2/GetWeiJiaoYu", FakeServer::json({{"state", "1"}, {"list", Json::array()}}));
    if (launchNow)
        launch();
}

AppHarness::~AppHarness() = default;

void AppHarness::launch() {
    // Application::shared() is process-wide, so the delegate made here is the one delegate() finds
    // later.
    platform::Application::shared().launch(std::make_shared<KWAppDelegate>());
    // The push registration answers on the main loop.
    app_.runLoop().runUntilIdle();
}

std::shared_ptr<KWAppDelegate> AppHarness::delegate() const {
    return platform::Application::shared().delegateAs<KWAppDelegate>();
}

std::shared_ptr<KWViewController> AppHarness::loginScreen() const {
    return KWViewController::shareInstance();
}

std::shared_ptr<MainTabBarViewController> AppHarness::tabBar() {
    return MainTabBarViewController::shareInstance();
}

Json AppHarness::teacherReply() {
    return {{"state", "1"},
            {"myinfo",
             {{"name", "王老师"},
              {"head", "http://127.0.0.1:9/head/t1001.jpg"},
              {"gradeclass", "2014001,2014002"},
              {"signup", "0"},
              {"usertype", "2"}}},
            {"myclass", Json::array({{{"grade", "2014"}, {"classid", "1"}, {"name", "一年级1班"}},
                                     {{"grade", "2014"}, {"classid", "2"}, {"name", "一年级2班"}}})}};
}

Json AppHarness::studentReply() {
    return {{"state", "1"},
            {"myinfo",
             {{"name", "李小明"},
              {"head", "http://127.0.0.1:9/head/s2001.jpg"},
              {"gradeclass", "2014001"},
              {"signup", "0"},
              {"usertype", "1"}}},
            {"myclass", Json::array({{{"grade", "2014"}, {"classid", "1"}, {"name", "一年级1班"}}})}};
}

std::string AppHarness::account(User user) {
    return user == User::Teacher ? kTeacherAccount : kStudentAccount;
}

// Wraps the JSON with FakeServer::json; the overload below installs a ready Reply unchanged, for
// answers other than plain JSON.
void AppHarness::answerLogin(const Json& reply) {
    server_.on("/v2/Login", FakeServer::json(reply));
}

void AppHarness::answerLogin(FakeServer::Reply reply) {
    server_.on("/v2/Login", std::move(reply));
}

bool AppHarness::submitLogin(const std::string& account, const std::string& password) {
    auto login = loginScreen();
    // Each field is tapped, then cleared only if it shows text, then typed into only if there is
    // text to type, so an empty string leaves the field empty. Any step the driver cannot do ends
    // the login with false.
    for (const auto& [field, text] : {std::pair{login->accountField(), account}, {login->passwordField(), password}}) {
        if (!field || !screen_.tap(field))
            return false;
        if (!field->text().empty() && !field->simulateClear())
            return false;
        if (!text.empty() && !screen_.type(field, text))
            return false;
    }
    // Comparing the request count before and after the tap tells a tap that sent a login apart
    // from one the screen handled on its own.
    const std::size_t sent = server_.requestCount("/v2/Login");
    if (!screen_.tap("登录"))
        return false;
    // No new request and no loading HUD means the screen stopped the login itself, so there is no
    // reply to wait for.
    if (server_.requestCount("/v2/Login") == sent && screen_.hudText() != kLoadingText)
        return true; // nothing went out
    // Otherwise the app runs until the loading HUD is gone, which is when the reply has been
    // handled; the result says whether that happened.
    return app_.runUntil([&] { return screen_.hudText() != kLoadingText; });
}

bool AppHarness::loginAs(User user) {
    answerLogin(user == User::Teacher ? teacherReply() : studentReply());
    // Short-circuits: a failed submit skips the tab-bar check, and settle runs only once the tab
    // bar shows.
    return submitLogin(account(user), kPassword) && tabBarShows() && settle();
}

// First drains posted work so that requests it queues reach the HTTP worker, then waits until the
// worker has nothing pending, then drains again so the callbacks those replies posted have run.
// The result says only whether the wait succeeded.
bool AppHarness::settle() {
    auto& loop = app_.runLoop();
    auto http = platform::HttpWorker::of(app_.context());
    loop.runUntilIdle();
    const bool done = app_.runUntil([&] { return http->pendingCount() == 0; });
    loop.runUntilIdle();
    return done;
}

void AppHarness::logOut() {
    // A person needs a few seconds to reach the log-out button; the login's HUD has gone by then.
    screen_.advance(kSecondsToLogOut);
    KWSession::logOut();
}

std::vector<std::string> AppHarness::tabRootClassNames() const {
    std::vector<std::string> names;
    // A tab without a root is skipped, so the list can be shorter than the number of tabs.
    for (std::size_t i = 0; i < tabBar()->viewControllers().size(); ++i)
        if (auto root = tabRoot(i))
            names.push_back(root->className());
    return names;
}

// Returns null when there is no tab bar, when the index is past the last tab, when the tab is not
// a NavigationController, or when its stack is empty; otherwise returns the bottom of the stack.
std::shared_ptr<platform::ViewController> AppHarness::tabRoot(std::size_t index) {
    auto bar = tabBar();
    if (!bar)
        return nullptr;
    const auto& tabs = bar->viewControllers();
    if (index >= tabs.size())
        return nullptr;
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(tabs[index]);
    if (!nav || nav->viewControllers().empty())
        return nullptr;
    return nav->viewControllers().front();
}

// The tab bar counts as shown either when it is the window's root or when it is the top of a
// navigation controller that is the root.
bool AppHarness::tabBarShows() const {
    auto window = platform::Application::shared().keyWindow();
    if (!window)
        return false;
    auto tabs = tabBar();
    if (window->rootViewController() == tabs)
        return true;
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController());
    return nav && nav->topViewController() == tabs;
}

// Counts the recorded analytics lines whose "event" field equals eventId; for example, three lines
// of which two carry that id give 2.
int AppHarness::analyticsEventCount(const std::string& eventId) {
    int n = 0;
    for (const auto& line : platform::Analytics::shared()->lines())
        if (platform::json::text(line, "event") == eventId)
            ++n;
    return n;
}

std::shared_ptr<platform::ViewController> AppHarness::windowRoot() {
    return platform::Application::shared().keyWindow()->rootViewController();
}

// userType must equal the reply's myinfo usertype ("2" for teacherReply, "1" for studentReply),
// and myinfo and UserDic must equal the reply's values as a whole.
void AppHarness::expectStoredSession(const platform::Json& reply) {
    auto& settings = platform::Context::current().settings();
    EXPECT_EQ(settings.string("userType"), platform::json::text(reply["myinfo"], "usertype"));
    EXPECT_EQ(settings.value("myinfo"), reply["myinfo"]);
    EXPECT_EQ(settings.value("UserDic"), reply);
    // The three switches must be stored as the string "1" and the four others as "0"; they are
    // compared as strings, not as booleans or numbers.
    for (const char* on : {"isAutoNoticeNewMessage", "isAutoOpenVoice", "isAutoVibrate"})
        EXPECT_EQ(settings.value(on), "1") << on;
    for (const char* off : {"isAutoloadPicture", "isAutoloadAudio", "isAutoloadVideo", "newMessageCount"})
        EXPECT_EQ(settings.value(off), "0") << off;
}
