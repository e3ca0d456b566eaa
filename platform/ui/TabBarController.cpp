/*
 * Keeps selectedIndex_ in step with the child list and makes the tab bar follow it. Each change of
 * children or selection swaps the shown child through switchShownChild and rebuilds the bar's
 * items through reloadTabBar. A tap on the bar comes back through the onSelect callback into
 * selectTabByUser, which checks the item and the delegate before selecting. layoutChildren pins
 * the bar to the bottom, removes it while a pushed screen hides it, and sizes the selected child's
 * view around it.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

namespace {

// Returns the position of c in list, compared by pointer, or -1 when it is not there.
int indexOf(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* c) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {}

TabBarController::~TabBarController() = default;

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    auto keep = shared_from_this();
    auto oldSelected = selectedViewController();
    replaceChildren(std::move(controllers), [&] {
        auto& list = childViewControllers();
        const int n = static_cast<int>(list.size());
        // Follows the previously selected controller to its new position when it is still present.
        int index = oldSelected ? indexOf(list, oldSelected.get()) : -1;
        if (index < 0)
            index = (selectedIndex_ >= 0 && selectedIndex_ < n) ? selectedIndex_ : (n > 0 ? 0 : -1);
        selectedIndex_ = index;
        switchShownChild(oldSelected, selectedViewController(), tabBar_.get(), animated);
    });
    reloadTabBar();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    auto& list = childViewControllers();
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(selectedIndex_)];
}

void TabBarController::setSelectedIndex(int index) {
    select(index, false);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    select(indexOf(childViewControllers(), controller.get()), false);
}

bool TabBarController::isTabBarShown() const {
    // Only a navigation controller can hide the bar; any other selected screen, or none, shows it.
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    if (!nav)
        return true;
    auto& stack = nav->viewControllers();
    return std::none_of(stack.begin(), stack.end(), [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

bool TabBarController::selectTabByUser(int index) {
    auto& list = childViewControllers();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return false;
    auto keep = shared_from_this();
    auto target = list[static_cast<std::size_t>(index)];
    // A disabled item refuses the tap before the delegate is asked.
    if (!target->tabBarItem()->isEnabled())
        return false;
    auto delegate = delegate_.lock();
    if (delegate && !delegate->shouldSelectViewController(*this, target))
        return false;
    if (index == selectedIndex_) {
        // Tapping the tab on show takes its navigation stack back to the root.
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(target))
            nav->popToRootViewControllerAnimated(true);
    } else {
        select(index, false);
    }
    // The delegate is told both after a re-tap and after a switch.
    if (delegate)
        delegate->didSelectViewController(*this, target);
    return true;
}

void TabBarController::loadView() {
    loadContainerView(tabBar_);
    reloadTabBar();
    layoutChildren();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::shownChildren() const {
    if (auto selected = selectedViewController())
        return {selected};
    return {};
}

void TabBarController::childWillLeave(ViewController& child) {
    auto keep = shared_from_this();
    auto list = childViewControllers();
    int removedIndex = indexOf(list, &child);
    if (removedIndex < 0)
        return;
    auto oldSelected = selectedViewController();
    list.erase(list.begin() + removedIndex);
    const int n = static_cast<int>(list.size());
    int index = selectedIndex_;
    // Example: with tabs A B C D and C selected (2), A leaving drops the index to 1, which is
    // still C. With D selected and D leaving, the min with n-1 gives 2, the new last tab.
    if (removedIndex < index)
        --index;
    index = std::min(index, n - 1);
    setChildren(list);
    // An empty list gives -1; an index of -1 becomes 0 when tabs remain.
    selectedIndex_ = n > 0 ? std::max(index, 0) : -1;
    switchShownChild(oldSelected, selectedViewController(), tabBar_.get(), false);
    reloadTabBar();
}

void TabBarController::select(int index, bool animated) {
    auto& list = childViewControllers();
    // Out-of-range indexes, including -1, leave the selection unchanged.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    auto keep = shared_from_this();
    auto old = selectedViewController();
    selectedIndex_ = index;
    switchShownChild(old, selectedViewController(), tabBar_.get(), animated);
    reloadTabBar();
}

void TabBarController::reloadTabBar() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : childViewControllers())
        items.push_back(c->tabBarItem());
    std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
    // The callback is installed again on every reload and captures the controller weakly, so the
    // bar does not keep it alive.
    tabBar_->setOnSelect([weak](int index) {
        if (auto self = weak.lock())
            self->selectTabByUser(index);
    });
    tabBar_->setItems(std::move(items), selectedIndex_);
}

void TabBarController::layoutChildren() {
    if (!isViewLoaded())
        return;
    // Rebuilds the bar first, so its items and selection match before it is placed.
    reloadTabBar();
    auto container = view();
    const Rect b = container->bounds();
    const bool shown = isTabBarShown();
    // Example: a 320 by 480 view puts the bar at y 431, 320 wide and 49 high.
    tabBar_->setFrame({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
    if (shown && tabBar_->superview() != container)
        container->addSubview(tabBar_);
    else if (!shown && tabBar_->superview() == container)
        tabBar_->removeFromSuperview();
    auto selected = selectedViewController();
    if (!selected || !selected->isViewLoaded())
        return;
    // Content ends above an opaque bar and runs under a translucent one.
    const bool coversContent = shown && !tabBar_->isHidden() && !tabBar_->isTranslucent();
    // With an opaque bar on a 480-point view the content is 431 high; otherwise it keeps the full
    // 480.
    selected->view()->setFrame({0, 0, b.width(), b.height() - (coversContent ? kTabBarHeight : 0)});
}

} // namespace platform
