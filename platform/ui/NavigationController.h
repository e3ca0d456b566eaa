#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

class NavigationBar;

// A stack of screens under a navigation bar. Only the top screen's view is in the controller's view;
// the bar shows the top screen's navigation item, with a back button (or the screen's own left items).
// Push and pop run at once; the animated flag is passed to the appearance calls. While the controller
// is on screen a switch tells the old top it disappears and the new one it appears (see ViewController
// for the order). A screen pushed here that sits in another navigation controller leaves that one
// first. Thread rules: main thread only.
class NavigationController : public ViewController {
public:
    NavigationController();
    ~NavigationController() override;

    // A plain navigation controller over `root`.
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);
    // Makes `root` the whole stack (the platform's initWithRootViewController:); for subclasses made
    // with std::make_shared.
    void initWithRootViewController(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // What the person sees: what the top screen presents, else the top screen.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A screen already in this stack is refused.
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Nothing when only the root is left; returns the popped screen.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // Pops down to `controller` (kept); nothing when it is not in the stack. Returns the popped screens.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    // The root screen's item, unless this controller was given one of its own: tab roots set their
    // own tab items.
    std::shared_ptr<TabBarItem> tabBarItem() override;

    const std::shared_ptr<NavigationBar>& navigationBar() const { return navigationBar_; }
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The back-swipe gesture.
    bool isInteractivePopGestureEnabled() const { return interactivePopEnabled_; }
    void setInteractivePopGestureEnabled(bool on) { interactivePopEnabled_ = on; }

    void loadView() override;

protected:
    // Places the bar and the top screen's view (also run by the view's layout).
    void layoutChildren() override;
    std::vector<std::shared_ptr<ViewController>> shownChildren() const override;
    void childWillLeave(ViewController& child) override;

private:
    void replaceStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    void reloadBar();

    std::shared_ptr<NavigationBar> navigationBar_;
    bool interactivePopEnabled_ = true;
};

} // namespace platform
