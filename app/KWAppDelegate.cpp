/*
 * Runs the app's lifecycle callbacks. Launch registers for push, puts the shared login screen
 * (inside a navigation controller) at the window's root, makes the source-url table and registers
 * the WeChat and analytics SDKs. The time the app enters the background is stored in date_, and on
 * reactivation it decides whether the version check runs. Sign-in, sharing and updates are handed
 * to their own services, and only their result texts are shown here. relogin and showTabBarView
 * swap the window's root to the tab bar, and didLogOut swaps it back to a new navigation
 * controller over the same login screen.
 */
#include "app/KWAppDelegate.h"

#include "app/KWRelogin.h"
#include "app/KWViewController.h"
#include "app/MainTabBarViewController.h"
#include "circle/CircleScreens.h"
#include "homework/HomeworkScreens.h"
#include "me/MeScreens.h"
#include "media/MediaScreens.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "resources/ResourceScreens.h"
#include "services/KWSettingsKeys.h"
#include "services/KWShareService.h"
#include "services/KWSignUp.h"
#include "services/SQlite3.h"
#include "ui/HUDHelper.h"
#include "ui/KWLogDescription.h"
#include "ui/KWScreenRegistry.h"
#include "ui/KWUpdatePresenter.h"

#include <algorithm>

using namespace platform;

namespace {

// Each screen folder registers the screens other folders open by class name.
void registerScreens() {
    auto& registry = *KWScreenRegistry::shareInstance();
    registerCircleScreens(registry);
    registerHomeworkScreens(registry);
    registerMeScreens(registry);
    registerMediaScreens(registry);
    registerResourceScreens(registry);
}

} // namespace

bool KWAppDelegate::didFinishLaunching(const Json& options) {
    log("launch options: {}", KWLogDescription(options));
    // Runs before the login screen and window are made, so a later lookup by class name from any
    // screen already finds its entry.
    registerScreens();

    auto& app = Application::shared();
    const unsigned types = NotificationType::Alert | NotificationType::Badge | NotificationType::Sound;
    // From system version 8 on, the alert, badge and sound permission is requested apart from the
    // remote-notification registration; earlier versions take all three types in one call.
    if (DeviceProfile::current().systemVersion() >= 8) {
        app.registerUserNotificationSettings(types);
        app.registerForRemoteNotifications();
    } else {
        app.registerForRemoteNotificationTypes(types);
    }

    // The window takes the full screen bounds. loginController_ keeps the shared login screen so
    // that didLogOut can make it the root again later.
    window_ = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    loginController_ = KWViewController::shareInstance();
    loginController_->view()->setBackgroundColor(Color::white());
    window_->setRootViewController(NavigationController::create(loginController_));

    // The table is made only when a default database manager exists; with none, launch goes on
    // without it.
    if (auto db = SQlite3::defaultDBManager())
        db->createTableSourceUrl();

    window_->setBackgroundColor(Color::fromRGB255(135, 211, 87));
    window_->makeKeyAndVisible();

    // Both SDK keys are read from the current context's config; the delegate holds no key itself.
    auto& config = Context::current().config();
    WeChatApi::shared()->registerApp(config.string(WeChatApi::kConfigKey));
    Analytics::shared()->start(config.string(Analytics::kConfigKey));
    return true;
}

void KWAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) {
    // The token's printed form is stripped of angle brackets and spaces before it is stored: a
    // description "<ab12 cd34>" becomes "ab12cd34".
    std::string text = Application::describeData(deviceToken);
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '<' || c == '>' || c == ' '; }),
               text.end());
    log("device token: {} -> {}", Application::describeData(deviceToken), text);
    auto& settings = Context::current().settings();
    settings.set(KWDeviceTokenKey, text);
    settings.synchronize();
}

void KWAppDelegate::didFailToRegisterForRemoteNotifications(const std::string& error) {
    log("push registration failed: {}", error);
}

void KWAppDelegate::didReceiveRemoteNotification(const Json& payload) {
    // Payloads that are not JSON objects are ignored. Each key of an object is only logged, and
    // nothing else acts on it.
    if (!payload.is_object())
        return;
    for (const auto& [key, value] : payload.items())
        log("remote notification {}: {}", key, KWLogDescription(value));
}

void KWAppDelegate::didEnterBackground() {
    // Only the latest background entry is kept; each later one overwrites it.
    date_ = Context::current().clock().now();
}

void KWAppDelegate::didBecomeActive() {
    // On a cold launch there is no background entry yet, so no version check runs.
    if (!date_)
        return;
    // Strictly more than kRecheckSeconds must pass: a return after 601 seconds runs updateApp, one
    // after exactly 600 does not. date_ is never cleared, so the comparison always uses the latest
    // entry.
    if (Context::current().clock().now() - *date_ > kRecheckSeconds)
        updateApp();
}

void KWAppDelegate::didReceiveMemoryWarning() {
    log("memory warning");
    // Only the pictures held in memory go; the files on disk stay for the next look-up.
    ImageCache::shared()->clearMemory();
}

void KWAppDelegate::updateApp() {
    // The presenter is handed the window, which stays empty until didFinishLaunching has run.
    KWUpdatePresenter::updateApp(window_);
}

void KWAppDelegate::signup() {
    // Only the already-signed-in result gets a message here; every other result shows nothing from
    // this callback.
    KWSignUp::signup([](KWSignUp::Result result) {
        if (result == KWSignUp::Result::AlreadySignedIn)
            HUDHelper::showError(KWSignUp::kAlreadySignedText);
    });
}

void KWAppDelegate::shareToThirdPlat(int target, const Json& info) {
    // Only a share that ends with the link copied shows a text; any other Sent value stays silent
    // here.
    if (KWShareService::shareInstance()->shareToThirdPlat(target, info) == KWShareService::Sent::Copied)
        HUDHelper::showSuccess(KWShareService::kCopiedText);
}

bool KWAppDelegate::openURL(const std::string& url, const std::string& /*sourceApplication*/) {
    return handleOpenURL(url);
}

bool KWAppDelegate::handleOpenURL(const std::string& url) {
    const auto answer = KWShareService::shareInstance()->handleOpenURL(url);
    if (answer == KWShareService::Answer::Succeeded)
        HUDHelper::showSuccess(KWShareService::kSharedText);
    // True for every answer except Refused. An address the service accepted but that did not
    // succeed still counts as handled, with no HUD.
    return answer != KWShareService::Answer::Refused;
}

void KWAppDelegate::showTabBarView() {
    auto tabBar = MainTabBarViewController::shareInstance();
    // Tabs are built first. Before launch there is no window, so the root change is skipped.
    tabBar->buildTabsForStoredUser();
    if (window_)
        window_->setRootViewController(tabBar);
}

void KWAppDelegate::relogin() {
    // The callback holds the delegate weakly, so a pending login reply neither keeps it alive nor
    // calls into it after it is gone.
    KWRelogin::shareInstance()->relogin([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->showTabBarView();
    });
}

void KWAppDelegate::didLogOut() {
    // Tabs are detached first. With no window or no login screen, only the detaching happens.
    MainTabBarViewController::shareInstance()->detachTabs();
    if (window_ && loginController_)
        window_->setRootViewController(NavigationController::create(loginController_));
}
