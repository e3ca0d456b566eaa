#pragma once

#include "platform/core/Clock.h"
#include "platform/sdk/QQDelegate.h"
#include "platform/sdk/WeChatDelegate.h"
#include "platform/ui/ApplicationDelegate.h"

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
// Start the app with
//     platform::Application::shared().launch(std::make_shared<KWAppDelegate>());
// Thread rules: main thread only.
class KWAppDelegate : public platform::ApplicationDelegate,
                      public platform::WeChatDelegate,
                      public platform::QQDelegate,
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

    // A callback address of the QQ or the WeChat app: to the SDK whose scheme it claims.
    bool handleOpenURL(const std::string& url);

    void onReq(const platform::WeChatBaseReq& req) override;
    void onResp(const platform::WeChatBaseResp& resp) override;
    void addShareResponse(const platform::QQResponse& response) override;
    void addOneBlogResponse(const platform::QQResponse& response) override;
    void addTopicResponse(const platform::QQResponse& response) override;

    // The version check run on coming back after more than 600 seconds in the background. Counts its
    // runs until the version check itself is built.
    virtual void updateApp();
    int updateAppCount() const { return updateAppCount_; }

    // Builds the tabs of the stored user and makes the tab bar the window's root (after the first-login
    // set-up).
    void showTabBarView();
    // Logs the stored account in again after the first-login set-up (KWRelogin), without a HUD; a reply
    // with a class makes the tab bar the window's root.
    void relogin();

    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<KWViewController>& loginController() const { return loginController_; }
    // When the app last entered the background; empty until it first does.
    std::optional<platform::TimePoint> date() const { return date_; }

private:
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<KWViewController> loginController_;
    std::optional<platform::TimePoint> date_;
    int updateAppCount_ = 0;
};
