#include "platform/ui/NavigationController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/RecordingController.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class NavigationControllerTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingController> make(const std::string& name) {
        return std::make_shared<RecordingController>(name, log);
    }
    // A navigation controller over `root`, shown as the window's root; the log starts empty.
    std::shared_ptr<NavigationController> showNav(const std::shared_ptr<ViewController>& root) {
        auto nav = NavigationController::create(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        log->clear();
        return nav;
    }

    TestApp app;
    std::shared_ptr<RecordingController::Log> log = std::make_shared<RecordingController::Log>();
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
};

TEST_F(NavigationControllerTest, PushAndPopCallAppearanceInPlatformOrder) {
    auto a = make("A");
    auto nav = showNav(a);
    auto b = make("B");

    nav->pushViewController(b, true);
    EXPECT_THAT(take(log), ElementsAre("B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_EQ(b->view()->superview(), nav->view());
    EXPECT_EQ(a->view()->superview(), nullptr) << "only the top screen's view is on screen";

    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    EXPECT_THAT(take(log), ElementsAre("B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(a->appearanceState(), AppearanceState::Appeared);
    EXPECT_EQ(b->appearanceState(), AppearanceState::Disappeared);
}

TEST_F(NavigationControllerTest, PopWithOnlyTheRootLeftDoesNothing) {
    auto a = make("A");
    auto nav = showNav(a);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_THAT(nav->popToRootViewControllerAnimated(false), IsEmpty());
    EXPECT_THAT(take(log), IsEmpty());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationControllerTest, PopToRootSkipsTheScreensInBetween) {
    auto a = make("A"), b = make("B"), c = make("C");
    auto nav = showNav(a);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log->clear();

    auto popped = nav->popToRootViewControllerAnimated(true);
    EXPECT_THAT(popped, ElementsAre(b, c));
    EXPECT_THAT(take(log), ElementsAre("C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"));
    EXPECT_THAT(nav->viewControllers(), ElementsAre(a));
}

TEST_F(NavigationControllerTest, PopToAScreenNotInTheStackDoesNothing) {
    auto a = make("A"), b = make("B");
    auto nav = showNav(a);
    nav->pushViewController(b, false);
    log->clear();
    EXPECT_THAT(nav->popToViewController(make("X"), false), IsEmpty());
    EXPECT_THAT(nav->popToViewController(b, false), IsEmpty()) << "b is the top already";
    EXPECT_THAT(take(log), IsEmpty());
    EXPECT_EQ(nav->topViewController(), b);
}

TEST_F(NavigationControllerTest, PushingTheSameScreenTwiceIsRefused) {
    auto a = make("A");
    auto nav = showNav(a);
    nav->pushViewController(a, true);
    EXPECT_THAT(nav->viewControllers(), ElementsAre(a));
    EXPECT_THAT(take(log), IsEmpty());
}

TEST_F(NavigationControllerTest, NavigationOffScreenMakesNoAppearanceCalls) {
    auto a = make("A"), b = make("B");
    auto nav = NavigationController::create(a);
    nav->pushViewController(b, false);
    EXPECT_THAT(take(log), IsEmpty()) << "nothing is loaded or shown before the window shows it";

    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    EXPECT_THAT(take(log), ElementsAre("B.load", "B.willAppear", "B.didAppear"));
    EXPECT_FALSE(a->isViewLoaded()) << "a screen below the top loads when it comes back";
}

TEST_F(NavigationControllerTest, ScreenMovedToAnotherNavigationControllerFollowsIt) {
    auto a = make("A"), b = make("B");
    auto first = showNav(a);
    first->pushViewController(b, false);
    log->clear();

    // A second navigation controller, not on screen, takes b.
    auto other = make("O");
    auto second = NavigationController::create(other);
    second->pushViewController(b, false);

    EXPECT_EQ(b->navigationController(), second);
    EXPECT_EQ(b->parentViewController(), second);
    EXPECT_THAT(first->viewControllers(), ElementsAre(a));
    EXPECT_THAT(second->viewControllers(), ElementsAre(other, b));
    // b left the screen; a shows again in the first one.
    EXPECT_THAT(take(log), ElementsAre("B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"));
    EXPECT_EQ(first->topViewController(), a);

    // The moved screen works in its new home: shown, popped, back reference cleared.
    window->setRootViewController(second);
    EXPECT_EQ(b->appearanceState(), AppearanceState::Appeared);
    EXPECT_EQ(b->view()->superview(), second->view());
    second->popViewControllerAnimated(false);
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(other->appearanceState(), AppearanceState::Appeared);
}

TEST_F(NavigationControllerTest, RootTakenIntoANewNavigationControllerAtLogOut) {
    // The login screen sits under a tab screen in the first controller; log-out makes a new
    // navigation controller on the same login screen the window's root.
    auto login = make("Login"), tabs = make("Tabs");
    auto first = showNav(login);
    first->pushViewController(tabs, true);
    log->clear();

    auto second = NavigationController::create(login);
    EXPECT_THAT(take(log), IsEmpty()) << "the login screen was not on screen: nothing to tell";
    window->setRootViewController(second);

    EXPECT_THAT(take(log),
                ElementsAre("Tabs.willDisappear", "Login.willAppear", "Tabs.didDisappear", "Login.didAppear"));
    EXPECT_EQ(login->navigationController(), second);
    EXPECT_THAT(first->viewControllers(), ElementsAre(tabs));

    // The tab screen is pushed again on the new controller after the next login.
    second->pushViewController(tabs, true);
    EXPECT_EQ(tabs->navigationController(), second);
    EXPECT_THAT(first->viewControllers(), IsEmpty());
    EXPECT_EQ(tabs->appearanceState(), AppearanceState::Appeared);
}

TEST_F(NavigationControllerTest, SetViewControllersSwitchesOnlyWhenTheTopChanges) {
    auto a = make("A"), b = make("B"), c = make("C");
    auto nav = showNav(a);
    nav->setViewControllers({b, a}, false);
    EXPECT_THAT(take(log), IsEmpty()) << "a stays on top";
    nav->setViewControllers({a, c}, false);
    EXPECT_THAT(take(log), ElementsAre("C.load", "A.willDisappear", "C.willAppear", "A.didDisappear", "C.didAppear"));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(a->navigationController(), nav);
}

struct ContentFrameCase {
    const char* name;
    std::string version;
    bool barHidden;
    bool translucent;
    unsigned edges;
    double expectedY;
};

void PrintTo(const ContentFrameCase& c, std::ostream* out) {
    *out << c.name;
}

class NavigationContentFrameTest : public NavigationControllerTest,
                                   public ::testing::WithParamInterface<ContentFrameCase> {};

TEST_P(NavigationContentFrameTest, TopScreenStartsBelowOrUnderTheBar) {
    const auto& p = GetParam();
    DeviceProfile::current().setSystemVersion(p.version);
    auto a = make("A");
    a->setEdgesForExtendedLayout(p.edges);
    auto nav = showNav(a);
    nav->navigationBar()->setTranslucent(p.translucent);
    nav->setNavigationBarHidden(p.barHidden);
    window->layoutIfNeeded();

    EXPECT_EQ(a->view()->frame().y(), p.expectedY);
    EXPECT_EQ(a->view()->frame().maxY(), nav->view()->bounds().height()) << "the view runs to the bottom";
}

INSTANTIATE_TEST_SUITE_P(
    Bars, NavigationContentFrameTest,
    ::testing::Values(ContentFrameCase{"TranslucentAllEdges", "8.0", false, true, RectEdge::All, 0},
                      ContentFrameCase{"TranslucentNoEdges", "8.0", false, true, RectEdge::None, 64},
                      ContentFrameCase{"OpaqueAllEdges", "8.0", false, false, RectEdge::All, 64},
                      ContentFrameCase{"BarHidden", "8.0", true, false, RectEdge::None, 0},
                      ContentFrameCase{"Version6", "6.1", false, true, RectEdge::All, 44}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationControllerTest, Version6WindowStartsBelowTheStatusBar) {
    DeviceProfile::current().setSystemVersion("6.1");
    auto nav = showNav(make("A"));
    EXPECT_EQ(nav->view()->frame(), Rect(0, 20, 320, 548));
    EXPECT_EQ(nav->navigationBar()->frame(), Rect(0, 0, 320, 44));
}

TEST_F(NavigationControllerTest, BarSitsUnderTheStatusBarUntilItIsHidden) {
    auto nav = showNav(make("A"));
    EXPECT_EQ(nav->navigationBar()->frame(), Rect(0, 20, 320, 44));
}

TEST_F(NavigationControllerTest, BackButtonShowsThePreviousTitleAndPops) {
    auto a = make("A"), b = make("B");
    a->setTitle("班级");
    auto nav = showNav(a);
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->backButton(), nullptr) << "no back button on the root";
    ASSERT_NE(bar->titleLabel(), nullptr);
    EXPECT_EQ(bar->titleLabel()->text(), "班级");

    nav->pushViewController(b, true);
    ASSERT_NE(bar->backButton(), nullptr);
    EXPECT_EQ(bar->backButton()->currentTitle(), "班级");
    b->setTitle("详情");
    EXPECT_EQ(bar->titleLabel()->text(), "详情") << "a title set later shows at once";

    ASSERT_TRUE(bar->backButton()->simulateTap());
    EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(NavigationControllerTest, BackButtonTitleFallsBackToBackItemThenBack) {
    auto a = make("A"), b = make("B");
    auto nav = showNav(a);
    nav->pushViewController(b, false);
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->backButton()->currentTitle(), "Back");
    a->navigationItem()->setBackBarButtonItem(BarButtonItem::withTitle("返回", nullptr));
    EXPECT_EQ(bar->backButton()->currentTitle(), "返回");
    b->navigationItem()->setHidesBackButton(true);
    EXPECT_EQ(bar->backButton(), nullptr);
}

TEST_F(NavigationControllerTest, LeftItemsReplaceTheBackButton) {
    auto a = make("A"), b = make("B");
    auto nav = showNav(a);
    nav->pushViewController(b, false);
    int taps = 0;
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 46, 22});
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    // The back-button helper's form: a spacer 8 points narrower, then the custom button.
    b->navigationItem()->setLeftBarButtonItems({BarButtonItem::fixedSpace(-8), BarButtonItem::withCustomView(button)});

    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->backButton(), nullptr);
    EXPECT_EQ(button->superview(), bar);
    EXPECT_EQ(button->frame(), Rect(NavigationBar::edgeMargin() - 8, 11, 46, 22));
    ASSERT_TRUE(button->simulateTap());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(nav->topViewController(), b) << "a custom left button does only what its action does";

    nav->popViewControllerAnimated(false);
    EXPECT_EQ(button->superview(), nullptr) << "the popped screen's items leave the bar";
}

TEST_F(NavigationControllerTest, TitledRightItemRunsItsActionAndCanBeDisabled) {
    auto a = make("A");
    auto nav = showNav(a);
    int saves = 0;
    auto item = BarButtonItem::withTitle("保存", [&] { ++saves; });
    a->navigationItem()->setRightBarButtonItem(item);
    auto bar = nav->navigationBar();
    ASSERT_EQ(bar->rightViews().size(), 1u);
    auto shown = std::dynamic_pointer_cast<Button>(bar->rightViews()[0]);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->currentTitle(), "保存");
    EXPECT_LE(shown->frame().maxX(), 320);
    ASSERT_TRUE(shown->simulateTap());
    EXPECT_EQ(saves, 1);

    item->setEnabled(false);
    shown = std::dynamic_pointer_cast<Button>(bar->rightViews()[0]);
    EXPECT_FALSE(shown->simulateTap());
    EXPECT_EQ(saves, 1);
}

TEST_F(NavigationControllerTest, TitleViewIsCentredOnTheBar) {
    auto a = make("A");
    auto nav = showNav(a);
    auto titleView = std::make_shared<Button>(ButtonType::Custom, Rect{85, 0, 150, 44});
    a->navigationItem()->setTitleView(titleView);
    EXPECT_EQ(titleView->superview(), nav->navigationBar());
    EXPECT_EQ(titleView->frame(), Rect(85, 0, 150, 44));
    EXPECT_EQ(nav->navigationBar()->titleLabel(), nullptr);
}

} // namespace
