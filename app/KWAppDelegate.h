#pragma once

#include "platform/core/Clock.h"
#include "platform/ui/ApplicationDelegate.h"
#include "ui/KWAppShell.h"
#include "ui/KWThirdShareDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Window;
}
class KWViewController;

// The application delegate: launches the app (push registration, the window with the shared login screen,
// the local resource table, the WeChat and analytics registrations), keeps the push token, re-checks the
// version after more than 600 seconds in the background, and takes the messaging apps' callback addresses.
// The daily sign-in, the share calls and the version check live in their own classes (KWSignUp,
// KWShareService, KWUpdatePresenter); the delegate only starts them and shows their texts. It is the app
// shell (KWAppShell) that screens reach without including it: the re-login, the tab bar and log-out.
// Start the app with
//     platform::Application::shared().launch(std::make_shared<KWAppDelegate>());
// Thread rules: main thread only.
class KWAppDelegate : public platform::ApplicationDelegate,
                      public KWAppShell,
                      public KWThirdShareDelegate,
                      public std::enable_shared_from_this<KWAppDelegate> {
public:
    static constexpr double kRecheckSeconds = 600;

    bool didFinishLaunching(const platform::Json& options) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) override;
    void didFailToRegisterForRemoteNotifications(const std::string& error) override;
    void didReceiveRemoteNotification(const platform::Json& payload) override;
    void didEnterBackground() override;
    void didBecomeActive() override;
    void didReceiveMemoryWarning() override;
    bool openURL(const std::string& url, const std::string& sourceApplication) override;

    // A callback address of the QQ or the WeChat app, to the SDK whose scheme it claims; any other address
    // is refused. "分享成功" shows only when the other app reports success.
    bool handleOpenURL(const std::string& url);

    // The version check run on coming back after more than 600 seconds in the background.
    void updateApp();
    // The daily sign-in; "今日已签到" shows when the server says it was done already today.
    void signup() override;
    // The share panel's share (KWShareService); "复制成功" shows once the link is on the pasteboard.
    void shareToThirdPlat(int target, const platform::Json& info) override;

    // Builds the tabs of the stored user and makes the tab bar the window's root (after the first-login
    // set-up).
    void showTabBarView() override;
    // Logs the stored account in again after the first-login set-up (KWRelogin), without a HUD; a reply
    // with a class makes the tab bar the window's root.
    void relogin() override;
    // Log-out's part here (KWSession::logOut): detaches the tabs, as a new login does, so the screens of
    // the session go with their timers and requests, and makes a new navigation controller on the shared
    // login screen the window's root.
    void didLogOut() override;

    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<KWViewController>& loginController() const { return loginController_; }
    // When the app last entered the background; empty until it first does.
    std::optional<platform::TimePoint> date() const { return date_; }

private:
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<KWViewController> loginController_;
    std::optional<platform::TimePoint> date_;
};
