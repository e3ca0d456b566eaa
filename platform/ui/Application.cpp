#include "platform/ui/Application.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/LayoutContainerView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool hasScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

} // namespace

Application::Application() = default;

Application::~Application() = default;

Application& Application::shared() {
    return *sharedPtr();
}

std::shared_ptr<Application> Application::sharedPtr() {
    return Context::current().shared<Application>();
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Json& options) {
    if (state_ != State::NotLaunched) {
        log("launch refused: the application is already running");
        return false;
    }
    auto keep = shared_from_this();
    delegate_ = std::move(delegate);
    state_ = State::Inactive;
    bool launched = delegate_ ? delegate_->didFinishLaunching(options) : true;
    becomeActive();
    return launched;
}

std::shared_ptr<Window> Application::lastWindow() const {
    return windows_.empty() ? nullptr : windows_.back();
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
    if (window && std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(window);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    addWindow(window);
    keyWindow_ = window;
}

bool Application::openURL(const std::string& url) {
    if (!hasScheme(url))
        return false;
    openedURLs_.push_back(url);
    return true;
}

void Application::setStatusBarStyle(StatusBarStyle style, bool /*animated*/) {
    statusBarStyle_ = style;
}

bool Application::isStatusBarHidden() const {
    return DeviceProfile::current().isStatusBarHidden();
}

void Application::setStatusBarHidden(bool hidden, bool /*animated*/) {
    if (hidden == isStatusBarHidden())
        return;
    DeviceProfile::current().setStatusBarHidden(hidden);
    // Bars sit below the status bar: lay the windows out again.
    for (auto& window : windows_) {
        window->setNeedsLayout();
        for (auto& container : window->descendantsOfType<LayoutContainerView>())
            container->setNeedsLayout();
        window->layoutIfNeeded();
    }
}

void Application::registerUserNotificationSettings(unsigned types) {
    if (DeviceProfile::current().systemVersion() < 8) {
        DeviceProfile::current().noteUnavailableCall("registerUserNotificationSettings");
        return;
    }
    notificationTypes_ = types;
}

void Application::registerForRemoteNotifications() {
    if (DeviceProfile::current().systemVersion() < 8) {
        DeviceProfile::current().noteUnavailableCall("registerForRemoteNotifications");
        return;
    }
    ++remoteRegistrations_;
    answerRemoteRegistration();
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
    if (DeviceProfile::current().systemVersion() >= 8) {
        DeviceProfile::current().noteUnavailableCall("registerForRemoteNotificationTypes");
        return;
    }
    notificationTypes_ = types;
    ++remoteRegistrations_;
    answerRemoteRegistration();
}

void Application::answerRemoteRegistration() {
    // The system answers later, on the main loop, never inside the registering call.
    Context::current().runLoop().post([weak = weak_from_this(), result = pushResult_] {
        auto app = weak.lock();
        if (!app || !app->delegate_)
            return;
        auto delegate = app->delegate_;
        if (result.token)
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(*result.token);
        else
            delegate->didFailToRegisterForRemoteNotifications(result.error);
    });
}

std::string Application::defaultDeviceToken() {
    std::string token(32, '\0');
    for (std::size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<char>(0xa0 + i * 3);
    return token;
}

std::string Application::describeData(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "<";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            out += ' ';
        auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 0xf];
    }
    out += '>';
    return out;
}

void Application::enterBackground() {
    if (state_ == State::NotLaunched || state_ == State::Background || state_ == State::Terminated)
        return;
    auto keep = shared_from_this();
    if (state_ == State::Active) {
        if (delegate_)
            delegate_->willResignActive();
        post(WillResignActiveNotification);
    }
    state_ = State::Background;
    if (delegate_)
        delegate_->didEnterBackground();
    post(DidEnterBackgroundNotification);
}

void Application::becomeActive() {
    if (state_ == State::NotLaunched || state_ == State::Active || state_ == State::Terminated)
        return;
    auto keep = shared_from_this();
    if (state_ == State::Background) {
        state_ = State::Inactive;
        if (delegate_)
            delegate_->willEnterForeground();
        post(WillEnterForegroundNotification);
    }
    state_ = State::Active;
    if (delegate_)
        delegate_->didBecomeActive();
    post(DidBecomeActiveNotification);
}

void Application::memoryWarning() {
    auto keep = shared_from_this();
    if (delegate_)
        delegate_->didReceiveMemoryWarning();
    post(DidReceiveMemoryWarningNotification);
    auto windows = windows_;
    for (auto& window : windows)
        if (auto root = window->rootViewController())
            root->forEachInTree([](ViewController& c) { c.didReceiveMemoryWarning(); });
}

bool Application::openURLFromOtherApp(const std::string& url, const std::string& sourceApplication) {
    auto keep = shared_from_this();
    return delegate_ ? delegate_->openURL(url, sourceApplication) : false;
}

void Application::receiveRemoteNotification(const Json& payload) {
    auto keep = shared_from_this();
    if (delegate_)
        delegate_->didReceiveRemoteNotification(payload);
}

void Application::terminate() {
    if (state_ == State::Terminated)
        return;
    auto keep = shared_from_this();
    if (delegate_)
        delegate_->willTerminate();
    post(WillTerminateNotification);
    state_ = State::Terminated;
}

void Application::turnDevice(DeviceOrientation orientation) {
    if (orientation == orientation_)
        return;
    auto keep = shared_from_this();
    post(WillChangeStatusBarOrientationNotification);
    orientation_ = orientation;
}

void Application::post(const char* name) {
    Context::current().notifications().post(name);
}

} // namespace platform
