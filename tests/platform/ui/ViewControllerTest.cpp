#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/RecordingController.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ViewControllerTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingController> make(const std::string& name) {
        return std::make_shared<RecordingController>(name, log);
    }
    void show(const std::shared_ptr<ViewController>& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        log->clear();
    }

    TestApp app;
    std::shared_ptr<RecordingController::Log> log = std::make_shared<RecordingController::Log>();
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
};

// A screen that builds its own root view, as most screens do.
class CustomViewController : public ViewController {
public:
    int loads = 0;
    void loadView() override { setView(std::make_shared<View>(Rect{0, 0, 100, 50})); }
    void viewDidLoad() override {
        ++loads;
        view()->setTag(7); // reading view() here must not load again
    }
};

TEST_F(ViewControllerTest, ViewIsMadeOnFirstUseOnly) {
    auto plain = std::make_shared<ViewController>();
    EXPECT_FALSE(plain->isViewLoaded());
    auto v = plain->view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->frame(), DeviceProfile::current().screenBounds());
    EXPECT_EQ(v->viewController(), plain);
    EXPECT_EQ(plain->view(), v);

    auto custom = std::make_shared<CustomViewController>();
    EXPECT_EQ(custom->view()->frame(), Rect(0, 0, 100, 50));
    EXPECT_EQ(custom->view()->tag(), 7);
    custom->view();
    EXPECT_EQ(custom->loads, 1);
}

TEST_F(ViewControllerTest, TitleIsTheNavigationItemsTitleInEitherOrder) {
    auto before = std::make_shared<ViewController>();
    before->setTitle("录音");
    EXPECT_EQ(before->navigationItem()->title(), "录音");

    auto after = std::make_shared<ViewController>();
    auto item = after->navigationItem();
    after->setTitle("录音列表");
    EXPECT_EQ(item->title(), "录音列表");
}

TEST_F(ViewControllerTest, ChildMovesFromItsOldParent) {
    auto p1 = make("P1"), p2 = make("P2"), child = make("C");
    p1->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), p1);
    p2->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), p2);
    EXPECT_THAT(p1->childViewControllers(), IsEmpty());
    EXPECT_THAT(p2->childViewControllers(), ElementsAre(child));
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_THAT(p2->childViewControllers(), IsEmpty());
}

TEST_F(ViewControllerTest, ChildrenGetTheParentsAppearanceCallsAfterIt) {
    auto parent = make("P"), child = make("C");
    parent->addChildViewController(child);
    show(parent);
    window->setHidden(true);
    EXPECT_THAT(take(log), ElementsAre("P.willDisappear", "C.willDisappear", "P.didDisappear", "C.didDisappear"));
    window->setHidden(false);
    EXPECT_THAT(take(log), ElementsAre("P.willAppear", "C.willAppear", "P.didAppear", "C.didAppear"));
}

TEST_F(ViewControllerTest, PresentCoversThePresenterAndDismissBringsItBack) {
    auto root = make("Root"), modal = make("Modal");
    show(root);
    bool presentedDone = false;
    root->presentViewController(modal, true, [&] { presentedDone = true; });

    EXPECT_TRUE(presentedDone);
    EXPECT_THAT(take(log), ElementsAre("Modal.load", "Root.willDisappear", "Modal.willAppear", "Root.didDisappear",
                                       "Modal.didAppear"));
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(modal->view()->superview(), window);
    EXPECT_EQ(modal->view()->frame(), window->bounds());
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(window->topViewController(), modal);

    bool dismissedDone = false;
    modal->dismissViewController(true, [&] { dismissedDone = true; });
    EXPECT_TRUE(dismissedDone);
    EXPECT_THAT(take(log),
                ElementsAre("Modal.willDisappear", "Root.willAppear", "Modal.didDisappear", "Root.didAppear"));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    EXPECT_EQ(root->view()->superview(), window);
    EXPECT_EQ(modal->view()->superview(), nullptr);
}

TEST_F(ViewControllerTest, ScreenInsideAPresentedNavigationDismissesTheWholeOfIt) {
    auto root = make("Root"), picker = make("Picker"), grid = make("Grid");
    show(root);
    auto pickerNav = NavigationController::create(picker);
    pickerNav->pushViewController(grid, false);
    // A child presents through its top ancestor.
    picker->presentViewController(pickerNav, false); // refused: picker is inside the one to present
    root->presentViewController(pickerNav, true);
    EXPECT_EQ(grid->presentingViewController(), root);
    log->clear();

    grid->dismissViewController(true);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(pickerNav->view()->superview(), nullptr);
    EXPECT_THAT(take(log), ElementsAre("Grid.willDisappear", "Root.willAppear", "Grid.didDisappear", "Root.didAppear"));
}

TEST_F(ViewControllerTest, DismissOnAPushedScreenThatPresentsNothingDoesNothing) {
    auto root = make("Root"), pushed = make("Pushed");
    auto nav = NavigationController::create(root);
    show(nav);
    nav->pushViewController(pushed, false);
    log->clear();
    bool completion = false;
    pushed->dismissViewController(true, [&] { completion = true; });
    EXPECT_FALSE(completion);
    EXPECT_EQ(nav->topViewController(), pushed);
    EXPECT_THAT(take(log), IsEmpty());
}

TEST_F(ViewControllerTest, PresentingWhilePresentingIsRefused) {
    auto root = make("Root"), first = make("First"), second = make("Second");
    show(root);
    root->presentViewController(first, false);
    bool ran = false;
    root->presentViewController(second, false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_FALSE(second->isViewLoaded());
}

TEST_F(ViewControllerTest, DismissingTheMiddleOfAChainTakesWhatItPresentsToo) {
    auto root = make("Root"), first = make("First"), second = make("Second");
    show(root);
    root->presentViewController(first, false);
    first->presentViewController(second, false);
    EXPECT_EQ(window->topViewController(), second);
    log->clear();

    root->dismissViewController(false);
    EXPECT_EQ(window->topViewController(), root);
    EXPECT_EQ(second->appearanceState(), AppearanceState::Disappeared);
    EXPECT_EQ(first->appearanceState(), AppearanceState::Disappeared);
    EXPECT_EQ(root->appearanceState(), AppearanceState::Appeared);
    EXPECT_EQ(second->view()->superview(), nullptr);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(root->view()->superview(), window);
}

TEST_F(ViewControllerTest, MemoryWarningReachesEveryControllerInAWindow) {
    auto root = make("Root"), pushed = make("Pushed"), modal = make("Modal");
    auto nav = NavigationController::create(root);
    show(nav);
    nav->pushViewController(pushed, false);
    pushed->presentViewController(modal, false);
    auto elsewhere = make("Elsewhere");
    log->clear();

    Application::shared().memoryWarning();
    EXPECT_THAT(take(log), ElementsAre("Root.memoryWarning", "Pushed.memoryWarning", "Modal.memoryWarning"));
}

TEST_F(ViewControllerTest, ControllerOutlivedByItsViewLeavesNoDanglingBackReference) {
    std::shared_ptr<View> kept;
    {
        auto c = std::make_shared<ViewController>();
        kept = c->view();
        EXPECT_EQ(kept->viewController(), c);
    }
    EXPECT_EQ(kept->viewController(), nullptr);
    EXPECT_EQ(kept->enclosingViewController(), nullptr);
}

} // namespace
