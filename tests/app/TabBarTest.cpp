/*
 * Checks the tab bar that a login builds over the login screen: four tabs whose root screens
 * depend on the user type, each in a KWNavigationController with picture-only items and dark bars,
 * pushed onto the login screen's navigation controller. Other tests cover the bar colours per
 * system version, a login while the window shows another root (a pop instead of a push), an
 * unknown user type that still pushes an empty tab bar, a teacher-then-student switch that must
 * free every teacher screen, the hand-over after class set-up, and how Chinese text is measured.
 */
#include "app/KWAppDelegate.h"
#include "app/KWLoginSetClassViewController.h"
#include "app/KWNavigationController.h"
#include "app/KWViewController.h"
#include "app/MainTabBarViewController.h"
#include "me/KWMicEducationViewController.h"
#include "tests/support/AppHarness.h"

#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace platform;
using User = AppHarness::User;

// Looked up afresh on each call, because log-out puts the shared login screen into a new
// navigation controller.
std::shared_ptr<NavigationController> loginNavigation() {
    return KWViewController::shareInstance()->navigationController();
}

struct TabsCase {
    const char* name;
    User user;
    // Expected class names of the four tab roots, in tab order.
    std::vector<std::string> roots;
};

void PrintTo(const TabsCase& c, std::ostream* out) {
    *out << c.name;
}

class TabsTest : public ::testing::TestWithParam<TabsCase> {};

TEST_P(TabsTest, FourTabsInOrderAboveTheLoginScreen) {
    const TabsCase& c = GetParam();
    AppHarness h;
    ASSERT_TRUE(h.loginAs(c.user)) << h.screen().lastError();
    EXPECT_EQ(h.tabRootClassNames(), c.roots);

    auto tabBar = h.tabBar();
    // The first tab is selected, and the bar is opaque.
    EXPECT_EQ(tabBar->selectedIndex(), 0);
    EXPECT_FALSE(tabBar->tabBar()->isTranslucent());
    auto nav = loginNavigation();
    ASSERT_TRUE(nav);
    EXPECT_EQ(Application::shared().keyWindow()->rootViewController(), nav);
    // The login screen stays beneath the tab bar: the stack holds exactly these two.
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{h.loginScreen(), tabBar}));
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->navigationBar()->isTranslucent());

    // Each tab sits in the app's navigation controller and shows pictures only.
    const char* pictures[][2] = {{"班级绿@2x", "班级灰@2x"},
                                 {"电子作业绿@2x", "电子作业灰色@2x"},
                                 {"微教育绿@2x", "微教育灰色@2x"},
                                 {"更多绿@2x", "更多灰色@2x"}};
    ASSERT_EQ(tabBar->viewControllers().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto tab = std::dynamic_pointer_cast<KWNavigationController>(tabBar->viewControllers()[i]);
        ASSERT_TRUE(tab);
        auto item = tab->tabBarItem();
        // The navigation controller's item is the same object as its root screen's item.
        EXPECT_EQ(item, h.tabRoot(i)->tabBarItem());
        EXPECT_EQ(item->title(), "");
        EXPECT_EQ(item->selectedImage()->name(), std::string(pictures[i][0]) + ".png");
        EXPECT_EQ(item->image()->name(), std::string(pictures[i][1]) + ".png");
        // Top and bottom insets of 6 and -6, with no title on any item.
        EXPECT_EQ(item->imageInsets(), (EdgeInsets{6, 0, -6, 0}));
        ASSERT_TRUE(h.screen().tapTab(int(i))) << h.screen().lastError();
        // A person waits for the tab's first page: the homework list's loading HUD covers the bar till then.
        ASSERT_TRUE(h.settle());
        auto bar = tab->navigationBar();
        // Each bar is the same grey 0x47 with white 20-point titles.
        EXPECT_EQ(bar->barTintColor(), Color::fromRGB255(0x47, 0x47, 0x47));
        EXPECT_FALSE(bar->isTranslucent());
        EXPECT_EQ(bar->barStyle(), NavigationBar::Style::Black);
        EXPECT_EQ(bar->titleTextAttributes().font, Font::system(20));
        EXPECT_EQ(bar->titleTextAttributes().color, Color::white());
    }
    // What the person sees on each tab's bar.
    h.screen().tapTab(1);
    EXPECT_TRUE(h.screen().isShowing("电子作业"));
    h.screen().tapTab(2);
    EXPECT_TRUE(h.screen().isShowing("微教育"));
    h.screen().tapTab(3);
    EXPECT_TRUE(h.screen().isShowing("更多"));
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
}

// Teachers and students share the class and education tabs and differ in the homework and last
// tabs.
INSTANTIATE_TEST_SUITE_P(Users, TabsTest,
                         ::testing::Values(TabsCase{"Teacher",
                                                    User::Teacher,
                                                    {"NRClassesViewController", "KWHomeWorkViewController",
                                                     "KWMicEducationViewController", "KWMyViewController"}},
                                           TabsCase{"Student",
                                                    User::Student,
                                                    {"NRClassesViewController", "KWHomeWorkStudentViewController",
                                                     "KWMicEducationViewController", "KWMyStudentViewController"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Version 6 has green bars and leaves the tab bar as the system draws it (its translucency cannot be set
// before version 7); from version 7 on the bars are dark grey and the tab bar is made opaque.
TEST(TabBar, BarsFollowTheSystemVersion) {
    // Each version gets its own harness, launched only after the version is set.
    for (const char* version : {"6.1", "7.0"}) {
        SCOPED_TRACE(version);
        const bool six = std::string(version) == "6.1";
        AppHarness h(false);
        DeviceProfile::current().setSystemVersion(version);
        h.launch();
        ASSERT_TRUE(h.loginAs(User::Teacher));
        auto tab = std::dynamic_pointer_cast<KWNavigationController>(h.tabBar()->viewControllers()[0]);
        ASSERT_TRUE(tab);
        // Loading the view applies the bar's appearance before it is read.
        tab->view();
        if (six) {
            EXPECT_EQ(tab->navigationBar()->tintColor(), Color::fromRGB255(135, 211, 87));
            // On 6.1 no bar tint is set, only the green tint colour.
            EXPECT_FALSE(tab->navigationBar()->barTintColor());
        } else {
            EXPECT_EQ(tab->navigationBar()->barTintColor(), Color::fromRGB255(0x47, 0x47, 0x47));
        }
        EXPECT_FALSE(h.tabBar()->tabBar()->isTranslucent());
        // No call the device profile marks as missing on that version was made.
        EXPECT_TRUE(DeviceProfile::current().unavailableCalls().empty());
    }
}

// When the window shows something else than the login screen's navigation controller, a login does not
// push the tab bar there: it selects the first tab and pops that navigation controller by one screen.
TEST(TabBar, ALoginWhileTheWindowShowsAnotherScreenPopsInsteadOfPushing) {
    AppHarness h;
    ASSERT_TRUE(h.loginAs(User::Student));
    auto nav = loginNavigation();
    ASSERT_TRUE(nav);
    ASSERT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{h.loginScreen(), h.tabBar()}));
    // Moving the selection off the first tab makes the later check of index 0 mean something.
    ASSERT_TRUE(h.screen().tapTab(2));
    auto other = std::make_shared<ViewController>();
    Application::shared().keyWindow()->setRootViewController(other);

    h.screen().advance(AppHarness::kSecondsToLogOut); // the first login's HUD has gone
    const auto firstTabs = h.tabRoot(0);
    h.loginScreen()->logIn();
    // Waits until tab 0 has a new root object, proving the second login rebuilt the tabs.
    ASSERT_TRUE(h.app().runUntil([&] { return h.tabRoot(0) != firstTabs; })) << "the tabs were built again";
    // The stack was popped by one, leaving the login screen alone, while the window keeps the
    // other root.
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{h.loginScreen()}));
    EXPECT_EQ(Application::shared().keyWindow()->rootViewController(), other);
    EXPECT_EQ(h.tabBar()->selectedIndex(), 0);
    EXPECT_EQ(h.tabRootClassNames().size(), 4u);
}

TEST(TabBar, AnUnknownUserTypeGetsNoTabsStillPushed) {
    AppHarness h;
    Json reply = AppHarness::studentReply();
    reply["myinfo"]["usertype"] = "3";
    h.answerLogin(reply);
    ASSERT_TRUE(h.submitLogin("x1", "p"));
    EXPECT_TRUE(h.tabBarShows());
    EXPECT_TRUE(h.tabBar()->viewControllers().empty());
    // An index of -1 stands for no selection in a tab bar with no tabs.
    EXPECT_EQ(h.tabBar()->selectedIndex(), -1);
}

TEST(TabBar, ATeacherThenAStudentLeavesNoTeacherScreen) {
    AppHarness h;
    ASSERT_TRUE(h.loginAs(User::Teacher));
    // Weak pointers, so the test itself keeps no teacher screen alive.
    std::vector<std::weak_ptr<ViewController>> teacherScreens;
    for (std::size_t i = 0; i < h.tabBar()->viewControllers().size(); ++i) {
        teacherScreens.push_back(h.tabBar()->viewControllers()[i]);
        teacherScreens.push_back(h.tabRoot(i));
    }
    // Eight pointers: four navigation controllers and four tab roots.
    ASSERT_EQ(teacherScreens.size(), 8u);

    // Log-out re-roots the shared login screen in a new navigation controller; it works there as before.
    h.logOut();
    auto nav = loginNavigation();
    ASSERT_TRUE(nav);
    EXPECT_EQ(Application::shared().keyWindow()->rootViewController(), nav);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(h.tabBarShows());
    EXPECT_TRUE(h.screen().isShowing("请输入Tesslink账号"));
    // The login screen keeps the teacher's account in its field after log-out.
    EXPECT_EQ(h.loginScreen()->accountField()->text(), AppHarness::kTeacherAccount);

    ASSERT_TRUE(h.loginAs(User::Student)) << h.screen().lastError();
    EXPECT_EQ(h.tabRootClassNames(),
              (std::vector<std::string>{"NRClassesViewController", "KWHomeWorkStudentViewController",
                                        "KWMicEducationViewController", "KWMyStudentViewController"}));
    EXPECT_EQ(h.tabBar()->selectedIndex(), 0);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{h.loginScreen(), h.tabBar()}));
    // Every teacher screen has been freed once the student's tabs replace them.
    for (const auto& gone : teacherScreens)
        EXPECT_TRUE(gone.expired());
    EXPECT_EQ(h.app().context().settings().string("userType"), "1");
}

TEST(TabBar, AfterTheSetUpTheTabBarIsTheWindowsRootUntilTheNextLogin) {
    AppHarness h;
    Json teacher = AppHarness::teacherReply();
    Json withoutClass = teacher;
    withoutClass["myinfo"]["gradeclass"] = "";
    h.answerLogin(withoutClass);
    ASSERT_TRUE(h.submitLogin(AppHarness::kTeacherAccount, AppHarness::kPassword));
    // A teacher without a class lands on set-up as the window's root.
    ASSERT_TRUE(std::dynamic_pointer_cast<KWLoginSetClassViewController>(
        Application::shared().keyWindow()->rootViewController()));

    // What the re-login after the set-up stores, then the delegate's own hand-over.
    auto& settings = h.app().context().settings();
    settings.set("userType", "2");
    settings.set("myinfo", teacher["myinfo"]);
    settings.set("UserDic", teacher);
    // With the settings a re-login would store, the delegate makes the tab bar the window's root
    // directly instead of pushing it.
    h.delegate()->showTabBarView();
    EXPECT_EQ(Application::shared().keyWindow()->rootViewController(), h.tabBar());
    // The last tab is the teacher's.
    EXPECT_EQ(h.tabRootClassNames()[3], "KWMyViewController");
    // The class tab, titled with the class choice of the teacher's two classes.
    EXPECT_TRUE(h.screen().isShowing("全部班级"));

    h.logOut();
    // A normal login afterwards puts the login navigation back as root, with the tab bar on top.
    ASSERT_TRUE(h.loginAs(User::Teacher)) << h.screen().lastError();
    auto nav = loginNavigation();
    ASSERT_TRUE(nav);
    EXPECT_EQ(Application::shared().keyWindow()->rootViewController(), nav);
    EXPECT_EQ(nav->topViewController(), h.tabBar());
}

TEST(TextMetrics, ChineseTextMeasuresOneEmPerCharacterAndLinesOf1193Percent) {
    TestApp app;
    const std::string text = "你没有加入任何班级"; // 9 characters
    // Each character measures one em: 9 × 14 = 126 wide, and a line is 1.193 em, 14 × 1.193 =
    // 16.702.
    const Size oneLine = TextMetrics::measure(text, Font::system(14));
    EXPECT_DOUBLE_EQ(oneLine.width, 9 * 14);
    EXPECT_NEAR(oneLine.height, 16.702, 1e-9);
    // 60 points hold 4 characters of 14: three lines.
    const Size wrapped = TextMetrics::measure(text, Font::system(14), 60);
    // 60 / 14 fits 4 characters per line, so the 9 wrap as 4, 4 and 1: 56 wide and three lines
    // high.
    EXPECT_DOUBLE_EQ(wrapped.width, 4 * 14);
    EXPECT_NEAR(wrapped.height, 3 * 16.702, 1e-9);
    // The same ratio at 18 points: 18 × 1.193 = 21.474.
    EXPECT_NEAR(TextMetrics::measure(text, Font::system(18)).height, 21.474, 1e-9);
}

} // namespace
