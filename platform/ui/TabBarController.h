#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

class TabBar;
class TabBarController;

// Asked before a person's tap selects a tab, and told after.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController& /*tabBar*/,
                                            const std::shared_ptr<ViewController>& /*controller*/) {
        return true;
    }
    virtual void didSelectViewController(TabBarController& /*tabBar*/,
                                         const std::shared_ptr<ViewController>& /*controller*/) {}
};

// Tabs of screens with the tab bar at the bottom. Only the selected screen's view is in the
// controller's view; selecting another tab switches which one is on screen (with the appearance
// calls). The tab bar leaves the screen while the selected tab is a navigation controller holding a
// screen that hides the bottom bar when pushed. Thread rules: main thread only.
class TabBarController : public ViewController {
public:
    static constexpr double kTabBarHeight = 49;

    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    // Keeps the selected index when it is still in range, else selects the first tab (none when empty).
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    // -1 when there are no tabs.
    int selectedIndex() const { return selectedIndex_; }
    // An index out of range is ignored.
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
    // False while a pushed screen hides the bottom bar.
    bool isTabBarShown() const;

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // A person's tap on a tab: the delegate may refuse it; otherwise the tab is selected and the
    // delegate told. Returns whether the tab was selected.
    bool selectTabByUser(int index);

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> shownChildren() const override;
    void childWillLeave(ViewController& child) override;
    void layoutChildren() override;

private:
    void select(int index, bool animated);
    void reloadTabBar();

    std::shared_ptr<TabBar> tabBar_;
    int selectedIndex_ = -1;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

} // namespace platform
