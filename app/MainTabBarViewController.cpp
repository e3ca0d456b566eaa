/*
 * Builds the main tab bar's tabs from the stored user's type. buildTabsForStoredUser loads the
 * user, detaches the old tabs, then calls buildTabs. buildTabs asks the screen registry for each
 * root by class name and wraps each one in a navigation controller. The order matters: detaching
 * first keeps no screen of the previous login inside the bar.
 */
#include "app/MainTabBarViewController.h"

#include "app/KWNavigationController.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "services/KWSession.h"
#include "services/KWUserInfomation.h"
#include "ui/KWScreenRegistry.h"

using namespace platform;

std::shared_ptr<MainTabBarViewController> MainTabBarViewController::shareInstance() {
    return Context::current().shared<MainTabBarViewController>();
}

// Type 1 gets the student homework and "my" screens, type 2 the teacher's; both share the classes
// and education tabs.
std::vector<std::string> MainTabBarViewController::tabRootClassNames(int userType) {
    switch (userType) {
    case 1:
        return {"NRClassesViewController", "KWHomeWorkStudentViewController", "KWMicEducationViewController",
                "KWMyStudentViewController"};
    case 2:
        return {"NRClassesViewController", "KWHomeWorkViewController", "KWMicEducationViewController",
                "KWMyViewController"};
    default:
        return {};
    }
}

void MainTabBarViewController::detachTabs() {
    // auto makes a copy of the list, so removing tabs never disturbs the loop.
    auto tabs = viewControllers();
    for (auto& tab : tabs)
        tab->removeFromParentViewController();
}

void MainTabBarViewController::buildTabs(int userType) {
    auto registry = KWScreenRegistry::shareInstance();
    std::vector<std::shared_ptr<ViewController>> tabs;
    // An unregistered name has been logged by the registry; the tab is left out.
    for (const auto& name : tabRootClassNames(userType))
        if (auto root = registry->make(name))
            tabs.push_back(KWNavigationController::create(std::move(root)));
    if (DeviceProfile::current().systemVersion() >= 7)
        tabBar()->setTranslucent(false);
    // The list replaces every tab at once, and may be shorter than four when a name is missing.
    setViewControllers(std::move(tabs));
    setSelectedIndex(0);
}

void MainTabBarViewController::buildTabsForStoredUser() {
    auto user = KWSession::loadUser();
    detachTabs();
    // The stored type goes through Json and intValue, so a stored "2" reads as 2; only 1 and 2
    // produce tabs.
    buildTabs(json::intValue(Json(user->_userType())));
}

void MainTabBarViewController::viewWillAppear(bool animated) {
    TabBarController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->navigationBar()->setTranslucent(false);
    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);
}
