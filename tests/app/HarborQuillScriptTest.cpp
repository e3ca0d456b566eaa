// The harbor-quill binary's way of running the app: the shipped example script and the demo server's
// accounts, driven through the script runner on the manual clock.
#include "platform/core/Config.h"
#include "platform/core/Json.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/media/Asset.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/ScriptRunner.h"
#include "services/Singleton.h"
#include "tests/support/DemoScriptApp.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/TestApp.h"
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using platform::testing::ScreenDriver;
using platform::testing::ScriptRunner;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The text the login screen shows while it waits for its reply. If a step's print contains it, the
// tap step returned before the reply was handled.
constexpr const char* kLoadingText = "正在登录中....";

// Each test gets a fresh DemoScriptApp. The reference members below are bound to its parts at
// construction, so `script` must stay declared before them.
class HarborQuillScriptTest : public ::testing::Test {
protected:
    // Runs one of the shipped demo scripts; false when it cannot be read.
    bool runDemoScript(const char* name) {
        // Demo scripts are looked up in the demo folder of the configured assets directory, and
        // the open stream goes to the runner unchanged.
        std::ifstream file(platform::Config::assetsDir() / "demo" / name);
        // A missing script records a failure here and also returns false, so the caller's
        // ASSERT_TRUE stops the test with both messages.
        if (!file) {
            ADD_FAILURE() << "cannot read the demo script " << name;
            return false;
        }
        // The runner returns false once any step fails, but it keeps running the later lines, as
        // the test of opening by name shows.
        return runner.run(file);
    }
    // Inline script text goes through the same runner, one command per line, so steps and failures
    // add up with any earlier run in the test.
    bool run(const std::string& text) {
        std::istringstream in(text);
        return runner.run(in);
    }
    // The printed output of each step, "> " first.
    std::vector<std::string> steps() const { return scriptSteps(script.printed()); }
    // This reads the running app's settings in memory, so values written during login are seen
    // without rereading the file. The refused logins below expect userType to read as an empty
    // string.
    std::string setting(const char* key) const { return app.context().settings().string(key); }

    DemoScriptApp script; // launched as scripts/run launches it
    DemoServer& demo = script.demo;
    TestApp& app = script.app;
    ScreenDriver& driver = script.driver;
    // The runner is fetched once, so every run in a test shares it, and failures() counts over all
    // of them.
    ScriptRunner& runner = script.runner();
};

TEST_F(HarborQuillScriptTest, TheExampleScriptLogsTheTeacherIn) {
    ASSERT_TRUE(runDemoScript("example.script")) << script.printed();

    auto printed = steps();
    // The exact count pins the example script's length. Editing that script means updating this
    // count and the step indices below.
    ASSERT_EQ(printed.size(), 6u) << script.printed();
    EXPECT_THAT(printed[0], HasSubstr("<KWViewController>"));
    EXPECT_THAT(printed[0], HasSubstr("请输入Tesslink账号"));
    // Step 2 types the password. Its print must not contain it, and the whole output is checked
    // the same way further down.
    EXPECT_THAT(printed[2], Not(HasSubstr("demo123"))) << "the password is never printed";
    // The tap waited for the reply: the tab bar is up.
    EXPECT_THAT(printed[3], HasSubstr("<MainTabBarViewController>"));
    // No loading text in the tap's own print shows that the tap waited past the loading state.
    EXPECT_THAT(printed[3], Not(HasSubstr(kLoadingText)));
    EXPECT_THAT(printed[5], HasSubstr("<MainTabBarViewController>"));
    EXPECT_THAT(script.printed(), Not(HasSubstr("demo123")));

    // A teacher's login stores userType "2"; the student test below expects "1".
    EXPECT_EQ(setting("userID"), "teacher");
    EXPECT_EQ(setting("userType"), "2");
    // The password is still checked on the server side: the last login request carried it in its
    // PWD field.
    const auto request = demo.server().lastRequest("/v2/Login");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->field("PWD"), "demo123");
}

TEST_F(HarborQuillScriptTest, AWrongPasswordIsRefused) {
    // "wait 1" moves the manual clock on one second, so the failure text is in the tap's print
    // (step 2) but gone from step 3, which is still the login screen.
    ASSERT_TRUE(run("type 请输入Tesslink账号 teacher\n"
                    "type 请输入Tesslink密码 wrong\n"
                    "tap 登录\n"
                    "wait 1\n"))
        << script.printed();
    auto printed = steps();
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_THAT(printed[2], HasSubstr("登录失败"));
    EXPECT_THAT(printed[3], Not(HasSubstr("登录失败")));
    EXPECT_THAT(printed[3], HasSubstr("<KWViewController>"));
    EXPECT_THAT(script.printed(), Not(HasSubstr("MainTabBarViewController")));
    // A refused login leaves userType empty.
    EXPECT_EQ(setting("userType"), "");
}

TEST_F(HarborQuillScriptTest, TheDemoStudentLogsIn) {
    ASSERT_TRUE(run("type 请输入Tesslink账号 student\n"
                    "type 请输入Tesslink密码 demo123\n"
                    "tap 登录\n"))
        << script.printed();
    EXPECT_THAT(steps().back(), HasSubstr("<MainTabBarViewController>"));
    EXPECT_EQ(setting("userID"), "student");
    EXPECT_EQ(setting("userType"), "1");
}

// The setup script takes a teacher account with no subject or class through choosing both, and
// then through a second login.
TEST_F(HarborQuillScriptTest, TheSetUpScriptLeadsANewTeacherToTheTabBar) {
    ASSERT_TRUE(runDemoScript("setup.script")) << script.printed();

    auto printed = steps();
    // The indices below count on these eleven steps: the set-class screen at step 2, the subjects
    // at step 3, the grade picker at steps 6 and 7, and the tab bar at step 10.
    ASSERT_EQ(printed.size(), 11u) << script.printed();
    EXPECT_THAT(printed[2], HasSubstr("<KWLoginSetClassViewController>"));
    EXPECT_THAT(printed[2], HasSubstr("Button image=login_class_icon_into"));
    EXPECT_THAT(printed[3], HasSubstr("KWCourseButton \"数学\"")) << "the subjects had arrived";
    EXPECT_THAT(printed[4], HasSubstr("TextField \"数学\" tag=23"));
    EXPECT_THAT(printed[6], HasSubstr("PickerView [\"七年级\"]")) << "the grades had arrived";
    EXPECT_THAT(printed[7], HasSubstr("PickerView [\"八年级\"]"));
    EXPECT_THAT(printed[9], HasSubstr("TextField \"八年级3班\" tag=24"));
    EXPECT_THAT(printed[10], HasSubstr("<MainTabBarViewController>"));
    // Only the screen part of the last print is checked, so the class screen must be gone from the
    // live hierarchy, not merely from text printed earlier.
    EXPECT_THAT(screenOf(printed[10]), Not(HasSubstr("KWLoginSetClassViewController")));

    // These endpoints contain a double slash in their paths, and the lookup must use that exact
    // path to find the request.
    const auto subject = demo.server().lastRequest("/v2//SetSubject");
    ASSERT_TRUE(subject);
    EXPECT_EQ(subject->field("subid"), "2");
    EXPECT_EQ(subject->field("UserID"), "newteacher");
    const auto klass = demo.server().lastRequest("/v2//SetMyClass");
    ASSERT_TRUE(klass);
    // The class sent by the script is the same value the re-login stores back in myinfo, as
    // checked at the end of this test.
    EXPECT_EQ(klass->field("gradeClass"), "8003");
    EXPECT_EQ(klass->field("userid"), "newteacher");
    EXPECT_EQ(klass->field("type"), "1");
    // The re-login stored the session with the class the server now holds.
    EXPECT_EQ(demo.server().requestCount("/v2/Login"), 2u);
    EXPECT_EQ(setting("userType"), "2");
    EXPECT_EQ(platform::json::text(app.context().settings().value("myinfo"), "gradeclass"), "8003");
}

TEST_F(HarborQuillScriptTest, TheDemoStudentWithoutAClassCannotGoOn) {
    ASSERT_TRUE(run("type 请输入Tesslink账号 newstudent\n"
                    "type 请输入Tesslink密码 demo123\n"
                    "tap 登录\n"))
        << script.printed();
    // The student with no class gets a message on the login screen and no session: userType stays
    // empty.
    EXPECT_THAT(steps().back(), HasSubstr("你没有加入任何班级"));
    EXPECT_THAT(steps().back(), HasSubstr("<KWViewController>"));
    EXPECT_THAT(script.printed(), Not(HasSubstr("MainTabBarViewController")));
    EXPECT_EQ(setting("userType"), "");
}

TEST_F(HarborQuillScriptTest, OpenShowsARegisteredScreenByItsName) {
    // The first open fails on an unregistered name. The runner still runs the next line, so five
    // steps print, exactly one failure is counted, and run() returns false.
    EXPECT_FALSE(run("type 请输入Tesslink账号 teacher\n"
                     "type 请输入Tesslink密码 demo123\n"
                     "tap 登录\n"
                     "open KWSoundLocalViewCtrl\n"
                     "open KWSoundLocalViewController\n"));
    EXPECT_EQ(runner.failures(), 1) << script.printed();
    auto printed = steps();
    ASSERT_EQ(printed.size(), 5u) << script.printed();
    // The error text comes first in the failed step's print, which still dumps the current screen.
    EXPECT_THAT(printed[3], HasSubstr("! line 4: no screen is registered as \"KWSoundLocalViewCtrl\""));
    EXPECT_THAT(printed[3], HasSubstr("<MainTabBarViewController>"));
    EXPECT_THAT(printed[4], HasSubstr("<KWSoundLocalViewController>"));
    EXPECT_THAT(printed[4], Not(HasSubstr("! line")));
    // Pushed in the selected tab, which hides the tab bar meanwhile.
    EXPECT_THAT(printed[4],
                HasSubstr("<KWNavigationController>\n        View (0,0,320,568) <KWSoundLocalViewController>"))
        << printed[4];
    EXPECT_THAT(printed[4], Not(HasSubstr("TabBarButton")));
}

TEST_F(HarborQuillScriptTest, TheSoundScriptRecordsConvertsAndPlays) {
    ASSERT_TRUE(runDemoScript("sound.script")) << script.printed();
    auto printed = steps();
    ASSERT_EQ(printed.size(), 14u) << script.printed();
    // The library's audio sheet opened the recorder.
    EXPECT_THAT(printed[6], HasSubstr("<KWMobilePhoneResourceViewController>"));
    EXPECT_THAT(printed[7], HasSubstr("<KWSoundLocalViewController>"));
    // The recorder's time display follows the manual clock, so three seconds of advancing read as
    // three seconds recorded.
    EXPECT_THAT(printed[9], HasSubstr("\"00:00:03\"")) << "the recorder counts on the manual clock";
    // Stopping converted the recording and opened the player on it.
    EXPECT_THAT(printed[10], HasSubstr("<KWSoundPlayViewController>"));
    EXPECT_THAT(printed.back(), HasSubstr("<KWSoundPlayViewController>")) << script.printed();
    // The player shows two seconds here, after one of the three recorded seconds has played.
    EXPECT_THAT(printed.back(), HasSubstr("00:00:02")) << "a second of the three has played";
}

TEST_F(HarborQuillScriptTest, ThePickScriptHandsTwoAlbumPhotosOverInTheOrderChosen) {
    ASSERT_TRUE(runDemoScript("pick.script")) << script.printed();
    auto printed = steps();
    ASSERT_EQ(printed.size(), 21u) << script.printed();
    // Opened from the publish screen's attachment panel.
    EXPECT_THAT(printed[14], HasSubstr("<FenkAssetsPickerController>"));
    // The badge text and frame mark the second selected photo.
    EXPECT_THAT(printed[17], HasSubstr("Label \"2\" (235,2,22,22)")) << "the selection badge";
    // Done goes back to the publish screen, which takes the photos.
    EXPECT_THAT(printed[20], HasSubstr("<PomavTaskReleaseViewController>"));
    EXPECT_THAT(printed[20], ::testing::Not(HasSubstr("<FenkAssetsPickerController>")));

    // The picker hands the chosen photos over through the singleton's array2. Each item is a
    // std::any holding a shared_ptr to an Asset, and any_cast throws if anything else was stored.
    auto record = Singleton::getInstance();
    ASSERT_TRUE(record->array2()) << "done handed nothing over";
    std::vector<std::string> names;
    for (const auto& item : *record->array2())
        names.push_back(std::any_cast<std::shared_ptr<platform::Asset>>(item)->name());
    // Names come back in the order the photos were tapped, not in album order.
    EXPECT_THAT(names, ElementsAre("IMG_0003.png", "IMG_0001.png"));
}

} // namespace
