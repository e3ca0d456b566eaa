#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ApplicationDelegate;
class Window;

enum class StatusBarStyle { Default, LightContent };

// How the person holds the phone.
enum class DeviceOrientation { Portrait, Landscape };

// Kinds of user notification a push registration asks for (a mask).
namespace NotificationType {
enum : unsigned { None = 0, Badge = 1u << 0, Sound = 1u << 1, Alert = 1u << 2 };
} // namespace NotificationType

// The running application: one per Context (Application::shared()), gone with it. It keeps the
// delegate, the windows, the key window and the system-wide state an app sets (status bar, icon
// badge, idle timer, push registration). Addresses the app hands to the system are recorded, not
// opened. Tests play the system's part with the simulate calls (launch, background, activation,
// memory warning, an address from another app, a remote notification) and choose what push
// registration answers.
//
// Notifications posted on the context's centre, after the delegate has been told:
// ApplicationDidEnterBackground, ApplicationWillEnterForeground, ApplicationDidBecomeActive,
// ApplicationWillResignActive, ApplicationDidReceiveMemoryWarning, ApplicationWillTerminate; and, before the
// status bar turns with the device, ApplicationWillChangeStatusBarOrientation (no object).
//
// Thread rules: main thread only.
class Application : public std::enable_shared_from_this<Application> {
public:
    enum class State { NotLaunched, Inactive, Active, Background, Terminated };

    static constexpr const char* DidEnterBackgroundNotification = "ApplicationDidEnterBackground";
    static constexpr const char* WillEnterForegroundNotification = "ApplicationWillEnterForeground";
    static constexpr const char* DidBecomeActiveNotification = "ApplicationDidBecomeActive";
    static constexpr const char* WillResignActiveNotification = "ApplicationWillResignActive";
    static constexpr const char* DidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarning";
    static constexpr const char* WillTerminateNotification = "ApplicationWillTerminate";
    static constexpr const char* WillChangeStatusBarOrientationNotification =
        "ApplicationWillChangeStatusBarOrientation";

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The current context's application, made on first use.
    static Application& shared();
    static std::shared_ptr<Application> sharedPtr();

    // --- launch and delegate ---
    // Keeps the delegate, runs its didFinishLaunching(options), then makes the app active. Returns
    // what didFinishLaunching returned. A second launch is refused (false).
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const Json& options = Json::object());
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    template <class T> std::shared_ptr<T> delegateAs() const { return std::dynamic_pointer_cast<T>(delegate_); }
    State state() const { return state_; }

    // --- windows ---
    // Every window that has been shown or made key, in the order they first were.
    const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    // The last of windows() (where the HUD helpers put their HUDs), or empty.
    std::shared_ptr<Window> lastWindow() const;
    // Called by Window.
    void addWindow(const std::shared_ptr<Window>& window);
    void setKeyWindow(const std::shared_ptr<Window>& window);

    // --- the system ---
    // Hands an address to the system (a browser, the store, another app). Recorded for tests, never
    // opened; false when the text has no scheme.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    int applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(int number) { badgeNumber_ = number; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    // Kept in the DeviceProfile, which layout reads.
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden, bool animated = false);
    // Portrait until the person turns the device. The screens keep their portrait layout: the stand-in
    // only tells who listens that the status bar turns.
    DeviceOrientation deviceOrientation() const { return orientation_; }
    // Keeps the screen awake while set.
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    // --- push registration ---
    // The way from version 8 on: settings with the kinds of notification, then remote registration.
    // Before version 8 neither exists (DeviceProfile::noteUnavailableCall).
    void registerUserNotificationSettings(unsigned types);
    void registerForRemoteNotifications();
    // The way before version 8: one call with the kinds. Version 8 no longer supports it.
    void registerForRemoteNotificationTypes(unsigned types);
    unsigned registeredNotificationTypes() const { return notificationTypes_; }
    // How many times remote registration was asked for.
    int remoteRegistrationCount() const { return remoteRegistrations_; }

    // What the system answers a remote registration with, on the main loop: a token (raw bytes) or a
    // failure text. Default: the fixed 32-byte defaultDeviceToken().
    struct PushRegistrationResult {
        std::optional<std::string> token;
        std::string error;
    };
    void setPushRegistrationResult(PushRegistrationResult result) { pushResult_ = std::move(result); }
    static std::string defaultDeviceToken();
    // The platform's text form of a data value, as its description prints it: "<" then the bytes in
    // lower-case hexadecimal, a blank after every 4 bytes but the last, then ">".
    static std::string describeData(std::string_view bytes);

    // --- simulated system events ---
    // Active -> willResignActive, didEnterBackground. Nothing when already in the background.
    void enterBackground();
    // Background -> willEnterForeground, didBecomeActive; inactive -> didBecomeActive.
    void becomeActive();
    // The delegate first, then every controller in a window.
    void memoryWarning();
    // Another app hands over an address; returns what the delegate answered.
    bool openURLFromOtherApp(const std::string& url, const std::string& sourceApplication);
    void receiveRemoteNotification(const Json& payload);
    void terminate();
    // The person turns the device: WillChangeStatusBarOrientation, then the new orientation. Nothing
    // when the device is already held that way.
    void turnDevice(DeviceOrientation orientation);

private:
    void post(const char* name);
    void answerRemoteRegistration();

    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::NotLaunched;
    std::vector<std::shared_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::string> openedURLs_;
    int badgeNumber_ = 0;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool idleTimerDisabled_ = false;
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
    unsigned notificationTypes_ = NotificationType::None;
    int remoteRegistrations_ = 0;
    PushRegistrationResult pushResult_{defaultDeviceToken(), {}};
};

} // namespace platform
