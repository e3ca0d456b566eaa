#pragma once

#include "platform/ui/TabBarController.h"

#include <memory>
#include <string>
#include <vector>

// The main tab bar, one per running app, refilled with four new tab roots (each in a KWNavigationController)
// at every login that reaches it: by user type "1" student or "2" teacher; any other type gets no tabs.
// Thread rules: main thread only.
class MainTabBarViewController : public platform::TabBarController {
public:
    static std::shared_ptr<MainTabBarViewController> shareInstance();

    // The class names of the tab roots, in tab order; empty for an unknown user type.
    static std::vector<std::string> tabRootClassNames(int userType);

    // Takes every current tab out of the tab bar, so the screens of the previous login go (and with them
    // their timers and requests).
    void detachTabs();
    // Builds the tabs of the user type, makes the bar opaque from version 7 on, and selects tab 0. The tab
    // roots come from the screen registry by class name.
    void buildTabs(int userType);
    // What every login that reaches the tab bar does: fills the session user from the stored settings,
    // detaches the previous tabs, then builds the tabs of the stored user type.
    void buildTabsForStoredUser();

    void viewWillAppear(bool animated) override;
};
