#pragma once

#include "platform/core/Json.h"

#include <string>

namespace platform {

// What the application tells the app: launch, push registration, remote notifications, the moves
// between foreground and background, memory warnings, termination and addresses handed over by other
// apps. Every call comes on the main thread; the defaults do nothing.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // `options` holds what launched the app (empty for a plain launch). Returns whether the launch
    // went through.
    virtual bool didFinishLaunching(const Json& /*options*/) { return true; }
    // `deviceToken` holds the token's raw bytes (see Application::describeData for its text form).
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotifications(const std::string& /*error*/) {}
    virtual void didReceiveRemoteNotification(const Json& /*payload*/) {}
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
    virtual void didReceiveMemoryWarning() {}
    // An address another app opened us with; returns whether it was handled.
    virtual bool openURL(const std::string& /*url*/, const std::string& /*sourceApplication*/) { return false; }
};

} // namespace platform
