#include "app/MainTabBarViewController.h"

#include "app/KWNavigationController.h"
#include "app/KWTabRootRegistry.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"

using namespace platform;

std::shared_ptr<MainTabBarViewController> MainTabBarViewController::shareInstance() {
    return Context::current().shared<MainTabBarViewController>();
}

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
    auto tabs = viewControllers();
    for (auto& tab : tabs)
        tab->removeFromParentViewController();
}

void MainTabBarViewController::buildTabs(int userType) {
    auto registry = KWTabRootRegistry::shareInstance();
    std::vector<std::shared_ptr<ViewController>> tabs;
    for (const auto& name : tabRootClassNames(userType)) {
        auto root = registry->make(name);
        if (!root) {
            log("no tab root class named {}", name);
            continue;
        }
        tabs.push_back(KWNavigationController::create(std::move(root)));
    }
    if (DeviceProfile::current().systemVersion() >= 7)
        tabBar()->setTranslucent(false);
    setViewControllers(std::move(tabs));
    setSelectedIndex(0);
}

void MainTabBarViewController::viewWillAppear(bool animated) {
    TabBarController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->navigationBar()->setTranslucent(false);
    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);
}
