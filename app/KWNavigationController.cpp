/*
 * Gives each tab's navigation bar the app's colours and title style when its view loads, branching
 * on the system version. Colour parsing is handed to the shared hex parser.
 */
#include "app/KWNavigationController.h"

#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationBar.h"
#include "ui/KWCommonMethod.h"

using namespace platform;

std::shared_ptr<KWNavigationController> KWNavigationController::create(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<KWNavigationController>();
    nav->initWithRootViewController(std::move(root));
    return nav;
}

void KWNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // Version 7 and later tint the bar background dark grey and switch the status bar to light
    // content; earlier versions tint the bar items green instead.
    const bool fromVersion7 = DeviceProfile::current().systemVersion() >= 7;
    auto& bar = *navigationBar();
    if (fromVersion7)
        bar.setBarTintColor(colorWithHexString("#474747"));
    else
        bar.setTintColor(Color::fromRGB255(135, 211, 87));
    bar.setTranslucent(false);
    if (fromVersion7)
        Application::shared().setStatusBarStyle(StatusBarStyle::LightContent, false);
    bar.setTitleTextAttributes({Font::system(20), Color::white()});
    bar.setBarStyle(NavigationBar::Style::Black);
}

Color KWNavigationController::colorWithHexString(std::string_view text) const {
    return KWColorWithHexString(text);
}
