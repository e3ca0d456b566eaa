#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;
class Window;
class NavigationItem;
class TabBarItem;
class NavigationController;
class TabBarController;

// The edges under which a controller's view may extend beneath the bars (edgesForExtendedLayout).
namespace RectEdge {
enum : unsigned { None = 0, Top = 1u << 0, Left = 1u << 1, Bottom = 1u << 2, Right = 1u << 3, All = 15 };
} // namespace RectEdge

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// A screen: owns its root view, made on first use (loadView, then viewDidLoad), and is told when it
// comes on and goes off the screen. Controllers are always made with std::make_shared.
//
// Appearance: a controller gets viewWillAppear/viewDidAppear when its view goes on screen in a
// window (window root, navigation push or pop, tab selection, presentation), and
// viewWillDisappear/viewDidDisappear when it goes off. A container forwards each call to the children
// it shows, after its own call. In a switch between two controllers the order is: old will-disappear,
// new will-appear, old did-disappear, new did-appear. Each controller gets each call once per change:
// a controller that is already on screen is not told again.
//
// Parent and child: a controller has at most one parent; adding it to another parent (or pushing it on
// another navigation controller, making it a window's root) takes it out of the old one first, and
// navigationController() / tabBarController() always follow the current parent chain.
//
// Presentation: a presented controller covers the window; the controller that presents is the top
// ancestor of the caller (a child presents through its container), and it leaves the screen while the
// presented one is shown. Transitions complete at once: the animated flag is only passed on.
//
// Thread rules: main thread only.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The class's name as written in code ("KWViewController", "NavigationController"), for logs and
    // the screen dump.
    virtual std::string className() const;

    // --- the view ---
    // The root view, made on first use by loadView() and then viewDidLoad().
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Sets the root view (normally from loadView()).
    void setView(std::shared_ptr<View> view);

    // Makes the root view: by default a plain view over the screen's bounds. Overrides call setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // The application's memory warning reaches every controller in a window.
    virtual void didReceiveMemoryWarning() {}
    // Told before and after the controller changes parent (nullptr when it leaves its parent).
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}

    // --- appearance ---
    AppearanceState appearanceState() const { return appearance_; }
    // On screen, or on its way there.
    bool isOnScreen() const {
        return appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing;
    }
    // Starts and ends an appearance change; containers and windows call them around a switch. A call
    // that would not change the state does nothing.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Both at once.
    void setAppearing(bool appearing, bool animated);

    // --- title and items ---
    const std::string& title() const { return title_; }
    // Also the navigation item's title.
    void setTitle(std::string title);
    std::shared_ptr<NavigationItem> navigationItem();
    // Made on first use. A navigation controller without an item of its own shows its root's.
    virtual std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hasOwnTabBarItem() const { return tabBarItem_ != nullptr; }

    // --- family ---
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    // Takes the child out of its old parent first.
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // Leaves the parent; a navigation or tab bar controller also drops it from its list.
    void removeFromParentViewController();
    // The nearest navigation / tab bar controller up the parent chain.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    // The topmost ancestor through parents (this when it has no parent).
    std::shared_ptr<ViewController> rootAncestor();
    // The window the view is in, or empty.
    std::shared_ptr<Window> window() const;

    // --- presentation ---
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller's top ancestor presents, or else that ancestor itself when it was
    // presented; nothing otherwise.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController();
    std::shared_ptr<ViewController> presentingViewController();

    // --- layout preferences ---
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool on) { hidesBottomBarWhenPushed_ = on; }
    unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned edges);
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool on) { extendedLayoutIncludesOpaqueBars_ = on; }

    // Every controller of this one's tree, this first: children, then what it presents.
    void forEachInTree(const std::function<void(ViewController&)>& visit);

protected:
    // The children whose views show while this controller's does: appearance calls go to them.
    virtual std::vector<std::shared_ptr<ViewController>> shownChildren() const { return children_; }
    // A child is leaving (removeFromParentViewController or a move to another parent): containers
    // drop it from their lists here. Called while the child is still in childViewControllers().
    virtual void childWillLeave(ViewController& /*child*/) {}
    // Lays out the shown children's views again (after a change of bars or of the tree).
    virtual void layoutChildren() {}
    // Adds and removes without the leave hook or the move calls.
    void attachChild(const std::shared_ptr<ViewController>& child);
    void detachChild(ViewController& child);
    // Replaces the whole child list (containers keep it in their own order); those left out lose their
    // parent. No move calls: the container makes them.
    void setChildren(std::vector<std::shared_ptr<ViewController>> children);
    // For containers: ask the parent chain to lay out again.
    void relayoutAncestors();
    // For containers: makes `controllers` (without empty entries, doubles or this controller) the child
    // list. Newcomers leave their old parent or window first; the will-move calls come before and the
    // did-move calls after `show`, which runs once the new list is set and switches what is on screen.
    void replaceChildren(std::vector<std::shared_ptr<ViewController>> controllers, const std::function<void()>& show);
    // For containers: puts `newShown`'s view in place of `oldShown`'s (below `bar` when the bar is in the
    // container's view), lays out, and makes the appearance calls while the container is on screen.
    void switchShownChild(const std::shared_ptr<ViewController>& oldShown,
                          const std::shared_ptr<ViewController>& newShown, const View* bar, bool animated);
    // For containers' loadView(): a root view that calls layoutChildren() when laid out, holding the
    // shown children's views with `bar` above them.
    void loadContainerView(const std::shared_ptr<View>& bar);

private:
    friend class Window;
    void dismissPresented(bool animated);
    // The switch order every transition keeps: `leaving` will-disappear, `coming` will-appear, `between`,
    // `leaving` did-disappear, `coming` did-appear; the appearance calls only when `onScreen`. Either
    // controller may be empty.
    static void switchAppearance(ViewController* leaving, ViewController* coming, bool animated, bool onScreen,
                                 const std::function<void()>& between);

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool transitionAnimated_ = false;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool hidesBottomBarWhenPushed_ = false;
    unsigned edgesForExtendedLayout_ = RectEdge::All;
    bool extendedLayoutIncludesOpaqueBars_ = false;
};

} // namespace platform
