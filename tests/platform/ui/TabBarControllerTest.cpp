/*
 * Tests how the tab bar controller loads, shows and switches the screens of its tabs.
 * RecordingController appends lifecycle events such as "A.load" or "B.willAppear" to the fixture's
 * shared log, so the order of events across several screens is visible in one list. take(log)
 * hands back the entries and leaves the log empty: the second take in
 * SelectingATabSwitchesWhatIsOnScreen sees nothing. showTabs wraps each screen in a navigation
 * controller, makes the tabs the window's root and clears the log, so each test sees only the
 * events it causes itself.
 */
#include "platform/ui/TabBarController.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarButton.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/RecordingController.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class TabBarControllerTest : public ::testing::Test {
protected:
    // Every screen writes to the same log, so the order of one screen's events against another's
    // can be checked.
    std::shared_ptr<RecordingController> make(const std::string& name) {
        return std::make_shared<RecordingController>(name, log);
    }
    // Tabs over the given screens, each in a navigation controller, shown in the window.
    std::shared_ptr<TabBarController> showTabs(const std::vector<std::shared_ptr<RecordingController>>& roots) {
        auto tabs = std::make_shared<TabBarController>();
        std::vector<std::shared_ptr<ViewController>> navs;
        for (auto& r : roots)
            navs.push_back(NavigationController::create(r));
        tabs->setViewControllers(navs);
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        // Clearing here drops the first tab's load and appear events from setup, which the tests
        // do not expect.
        log->clear();
        return tabs;
    }

    // Members initialize in declaration order, so app exists before log and before window reads
    // DeviceProfile::current() for its bounds.
    TestApp app;
    std::shared_ptr<RecordingController::Log> log = std::make_shared<RecordingController::Log>();
    // The layout checks below take these bounds as 320 by 568 points.
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
};

// Records each delegate call as "should i" or "did i", where i is the tab's position. allow is the
// answer given to shouldSelectViewController.
class RecordingTabDelegate : public TabBarControllerDelegate {
public:
    bool allow = true;
    std::vector<std::string> calls;
    bool shouldSelectViewController(TabBarController& tabs, const std::shared_ptr<ViewController>& c) override {
        calls.push_back("should " + std::to_string(index(tabs, c)));
        return allow;
    }
    void didSelectViewController(TabBarController& tabs, const std::shared_ptr<ViewController>& c) override {
        calls.push_back("did " + std::to_string(index(tabs, c)));
    }
    // Returns the position of c in the tab list. For a controller not in the list, std::find gives
    // end(), so the result equals the list's size.
    static long index(TabBarController& tabs, const std::shared_ptr<ViewController>& c) {
        auto& list = tabs.viewControllers();
        return std::find(list.begin(), list.end(), c) - list.begin();
    }
};

TEST_F(TabBarControllerTest, OnlyTheSelectedTabLoadsAndAppears) {
    auto a = make("A"), b = make("B");
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({NavigationController::create(a), NavigationController::create(b)});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // Only the selected first tab loads; b stays unloaded until it is selected.
    EXPECT_THAT(take(log), ElementsAre("A.load", "A.willAppear", "A.didAppear"));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_FALSE(b->isViewLoaded());
    // a finds the tabs through the navigation controller that is its parent.
    EXPECT_EQ(a->tabBarController(), tabs);
}

TEST_F(TabBarControllerTest, SelectingATabSwitchesWhatIsOnScreen) {
    auto a = make("A"), b = make("B");
    auto tabs = showTabs({a, b});
    tabs->setSelectedIndex(1);
    // The incoming tab loads first, then the two "will" calls come in a pair, then the two "did"
    // calls.
    EXPECT_THAT(take(log), ElementsAre("B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"));
    EXPECT_EQ(tabs->selectedViewController(), b->navigationController());
    // The tab that left has its view taken out of the view tree.
    EXPECT_EQ(a->navigationController()->view()->superview(), nullptr);

    tabs->setSelectedIndex(1);
    tabs->setSelectedIndex(5);
    tabs->setSelectedIndex(-1);
    // Reselecting tab 1, index 5 of two tabs, and -1 each leave the selection and the log as they
    // were.
    EXPECT_THAT(take(log), IsEmpty()) << "the same tab or an index out of range changes nothing";
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST_F(TabBarControllerTest, PersonsTapAsksTheDelegate) {
    auto a = make("A"), b = make("B");
    auto tabs = showTabs({a, b});
    auto delegate = std::make_shared<RecordingTabDelegate>();
    tabs->setDelegate(delegate);

    delegate->allow = false;
    ASSERT_EQ(tabs->tabBar()->buttons().size(), 2u);
    // With allow false, the delegate is asked but says no, so selection stays at 0 and no "did"
    // call follows.
    tabs->tabBar()->buttons()[1]->simulateTap();
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_THAT(delegate->calls, ElementsAre("should 1"));

    delegate->allow = true;
    delegate->calls.clear();
    tabs->tabBar()->buttons()[1]->simulateTap();
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_THAT(delegate->calls, ElementsAre("should 1", "did 1"));
    EXPECT_TRUE(tabs->tabBar()->buttons()[1]->isSelected());
    EXPECT_FALSE(tabs->tabBar()->buttons()[0]->isSelected());

    delegate->calls.clear();
    // Selecting in code goes around the delegate, so neither call is recorded.
    tabs->setSelectedIndex(0);
    EXPECT_THAT(delegate->calls, IsEmpty()) << "selecting in code does not ask";
}

TEST_F(TabBarControllerTest, TappingTheShownTabGoesBackToItsRoot) {
    auto a = make("A"), pushed = make("Pushed");
    auto tabs = showTabs({a, make("B")});
    a->navigationController()->pushViewController(pushed, false);
    // Tapping the tab already shown pops its navigation stack back to the root screen, and the
    // call still reports true.
    EXPECT_TRUE(tabs->selectTabByUser(0));
    EXPECT_EQ(a->navigationController()->topViewController(), a);
}

TEST_F(TabBarControllerTest, DisabledTabIsRefused) {
    auto a = make("A"), b = make("B");
    auto tabs = showTabs({a, b});
    b->navigationController()->tabBarItem()->setEnabled(false);
    // A disabled item makes the tap fail, so the selection stays on tab 0.
    EXPECT_FALSE(tabs->tabBar()->buttons()[1]->simulateTap());
    EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(TabBarControllerTest, PushedScreenThatHidesTheBottomBarTakesTheTabBarAway) {
    auto a = make("A"), pushed = make("Pushed");
    auto tabs = showTabs({a, make("B")});
    // Opaque, so content stops above the bar: 568 - 49 = 519 points of content, with the bar at y
    // 519.
    tabs->tabBar()->setTranslucent(false);
    auto nav = a->navigationController();
    window->layoutIfNeeded();
    EXPECT_EQ(tabs->tabBar()->superview(), tabs->view());
    EXPECT_EQ(tabs->tabBar()->frame(), Rect(0, 568 - 49, 320, 49));
    EXPECT_EQ(nav->view()->frame().height(), 568 - 49) << "an opaque tab bar ends the content above it";

    pushed->setHidesBottomBarWhenPushed(true);
    // A pushed screen that hides the bottom bar takes the tab bar out of the view, and the content
    // grows to the full 568.
    nav->pushViewController(pushed, true);
    window->layoutIfNeeded();
    EXPECT_EQ(tabs->tabBar()->superview(), nullptr);
    EXPECT_FALSE(tabs->isTabBarShown());
    EXPECT_EQ(nav->view()->frame().height(), 568);

    // Popping that screen brings the bar back and shrinks the content to 519 again.
    nav->popViewControllerAnimated(true);
    window->layoutIfNeeded();
    EXPECT_EQ(tabs->tabBar()->superview(), tabs->view());
    EXPECT_EQ(nav->view()->frame().height(), 568 - 49);
}

// Before version 7 a tab bar has no translucency setting: it keeps the system's look (opaque), and a call
// to set it is noted as one the version does not have.
TEST_F(TabBarControllerTest, TabBarTranslucencyCanBeSetFromVersionSeven) {
    // Each version gets a fresh TestApp, and its profile is the one DeviceProfile::current()
    // returns inside the loop.
    for (const char* version : {"6.1", "7.0"}) {
        SCOPED_TRACE(version);
        TestApp fresh;
        DeviceProfile::current().setSystemVersion(version);
        const bool settable = std::string(version) == "7.0";
        auto tabs = std::make_shared<TabBarController>();
        EXPECT_EQ(tabs->tabBar()->isTranslucent(), settable) << "the version's default";
        // The test asks for the opposite of the default. On 6.1 the default is false, the request
        // for true is ignored and recorded as unavailable. On 7.0 the default is true and false is
        // applied. Both cases end at false.
        tabs->tabBar()->setTranslucent(!settable);
        EXPECT_EQ(tabs->tabBar()->isTranslucent(), false);
        EXPECT_EQ(DeviceProfile::current().unavailableCalls(),
                  settable ? std::vector<std::string>{} : std::vector<std::string>{"TabBar setTranslucent"});
    }
    // Makes the fixture's own app context current again after the fresh ones from the loop.
    app.context().makeCurrent();
}

TEST_F(TabBarControllerTest, NewTabListKeepsTheIndexOrStartsAtTheFirst) {
    auto tabs = showTabs({make("A"), make("B"), make("C")});
    tabs->setSelectedIndex(2);
    auto x = make("X"), y = make("Y");
    // The new list holds the bare screens, not navigation controllers. Index 2 does not fit two
    // tabs, so selection falls back to 0 and x appears.
    tabs->setViewControllers({x, y});
    EXPECT_EQ(tabs->selectedIndex(), 0) << "index 2 is out of range now";
    EXPECT_EQ(x->appearanceState(), AppearanceState::Appeared);

    // An empty list gives index -1 and no selected controller, and the screen that was shown
    // disappears and loses its parent.
    tabs->setViewControllers({});
    EXPECT_EQ(tabs->selectedIndex(), -1);
    EXPECT_EQ(tabs->selectedViewController(), nullptr);
    EXPECT_EQ(x->appearanceState(), AppearanceState::Disappeared);
    EXPECT_EQ(x->parentViewController(), nullptr);
}

TEST_F(TabBarControllerTest, DetachedTabsLeaveAndTheNewListShowsItsFirstTab) {
    // A new login empties the shared tab bar by taking each tab out, then fills it again.
    auto a = make("A"), b = make("B");
    auto tabs = showTabs({a, b});
    tabs->setSelectedIndex(1);
    log->clear();
    // auto copies the list, so the loop does not run over the list that each removal shrinks.
    auto old = tabs->viewControllers();
    for (auto& c : old)
        c->removeFromParentViewController();
    EXPECT_THAT(tabs->viewControllers(), IsEmpty());
    EXPECT_EQ(tabs->selectedIndex(), -1);
    // Only B, the tab on screen, disappears. A had already disappeared before the log was cleared.
    EXPECT_THAT(take(log), ElementsAre("B.willDisappear", "B.didDisappear"));
    EXPECT_EQ(a->tabBarController(), nullptr);

    auto c = make("C"), d = make("D");
    tabs->setViewControllers({NavigationController::create(c), NavigationController::create(d)});
    tabs->setSelectedIndex(0);
    // The new list's first tab loads and appears as a screen shown for the first time.
    EXPECT_THAT(take(log), ElementsAre("C.load", "C.willAppear", "C.didAppear"));
}

TEST_F(TabBarControllerTest, TabButtonsShowTheItemsPicturesAndBadge) {
    auto a = make("A"), b = make("B");
    auto tabs = showTabs({a, b});
    // Each tab's root screen sets its own item; the navigation controller around it shows that one.
    auto item = std::make_shared<TabBarItem>();
    item->setFinishedSelectedImage(Image::named("班级绿@2x"), Image::named("班级灰@2x"));
    item->setImageInsets({6, 0, -6, 0});
    a->setTabBarItem(item);
    b->tabBarItem()->setBadgeValue("3");
    // The navigation controller reports the item of its root screen, not an item of its own.
    EXPECT_EQ(a->navigationController()->tabBarItem(), item);

    auto& buttons = tabs->tabBar()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_THAT(buttons[0]->describe(), HasSubstr("班级绿@2x"));
    EXPECT_THAT(buttons[0]->describe(), HasSubstr("[selected]"));
    EXPECT_THAT(buttons[1]->describe(), HasSubstr("badge=\"3\""));
    // Two buttons share the 320-point width, so each is 160 wide and as high as the bar, 49.
    EXPECT_EQ(buttons[0]->frame(), Rect(0, 0, 160, 49));
    EXPECT_EQ(buttons[1]->frame(), Rect(160, 0, 160, 49));

    tabs->setSelectedIndex(1);
    // Once tab 1 is selected, button 0 shows the second image passed to setFinishedSelectedImage.
    EXPECT_THAT(tabs->tabBar()->buttons()[0]->describe(), HasSubstr("班级灰@2x"));
}

TEST_F(TabBarControllerTest, TabBarPushedOntoANavigationControllerKeepsItsTabs) {
    auto login = make("Login"), a = make("A");
    auto nav = NavigationController::create(login);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({NavigationController::create(a)});
    log->clear();

    nav->pushViewController(tabs, true);
    // The tab's screen loads before the transition, and then Login and A exchange "will" and "did"
    // calls in pairs.
    EXPECT_THAT(take(log),
                ElementsAre("A.load", "Login.willDisappear", "A.willAppear", "Login.didDisappear", "A.didAppear"));
    EXPECT_EQ(tabs->navigationController(), nav);
    EXPECT_EQ(a->tabBarController(), tabs);
    // a's nearest navigation controller is the one inside its tab, not the outer nav that holds
    // the tabs.
    EXPECT_EQ(a->navigationController(), tabs->viewControllers()[0]) << "the nearest navigation controller";

    // Later the tab bar becomes a window's root by itself.
    window->setRootViewController(tabs);
    // Becoming the window's root takes the tabs off nav's stack. Login stays there, disappeared,
    // and the tab's screen stays appeared.
    EXPECT_EQ(tabs->navigationController(), nullptr);
    EXPECT_THAT(nav->viewControllers(), ElementsAre(login));
    EXPECT_EQ(a->appearanceState(), AppearanceState::Appeared);
    EXPECT_EQ(login->appearanceState(), AppearanceState::Disappeared);
}

} // namespace
