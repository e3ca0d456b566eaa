#pragma once

#include "platform/core/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"
#include "services/KWRequest.h"
#include "ui/KWRequestScope.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform {
class ProgressHUD;
}

// The base of every screen of the app: the helpers each screen uses for its navigation-bar buttons, its
// tip alerts, colours from hexadecimal texts, MD5 digests and the one HUD the app shares (KWSharedHUD).
// A screen is also an alert delegate, so the alerts it shows can report to it.
//
// Requests: a screen starts its requests with startRequest(), which holds them in the screen's request
// scope; when the screen goes they are cancelled, and a reply reaches the screen only while it lives. The
// screen reads each reply's "state" by the rule it names (KWRequest::StateRule). A timer of the screen's is
// a platform::ScopedTimer member, which cancels itself when the screen goes.
// Thread rules: main thread only, like every controller.
class UIViewControllerExtend : public platform::ViewController, public platform::AlertViewDelegate {
public:
    using Action = std::function<void()>;

    static constexpr int kAlertTag = 100;
    static constexpr double kAlertSeconds = 1;
    static constexpr double kResultHUDSeconds = 2;

    // From version 7 on the view starts below the bars instead of under them.
    void setNavigationBarEdit();

    // A white-titled custom button on the left of the navigation bar: 80 by 30 with the title, or, without
    // one (empty), 46 by 22 with the back pictures ("返回_1", "返回点击" when selected). The two picture
    // names given are not used. From version 7 on a -8 point spacer moves it towards the screen edge.
    void setLeftBarButton(const std::string& normal, const std::string& enter, Action action, const std::string& title);
    // The same on the right, its title right-aligned: 75 by 15 with the title, or 22 by 15 with `normal`
    // and `enter` (highlighted) as its background pictures.
    void setRightBarButton(const std::string& normal, const std::string& enter, Action action,
                           const std::string& title);
    // The same with one of the screen's own operations as the action, called only while the screen exists.
    template <class Screen>
    void setLeftBarButton(const std::string& normal, const std::string& enter, void (Screen::*action)(),
                          const std::string& title) {
        setLeftBarButton(normal, enter, bind(action), title);
    }
    template <class Screen>
    void setRightBarButton(const std::string& normal, const std::string& enter, void (Screen::*action)(),
                           const std::string& title) {
        setRightBarButton(normal, enter, bind(action), title);
    }

    // An alert titled "提示" with the message and the one button "好的".
    std::shared_ptr<platform::AlertView> showTipMsg(const std::string& message);
    // An alert without title or buttons (tag 100, this screen its delegate) that goes after one second.
    std::shared_ptr<platform::AlertView> showAlert(const std::string& message);
    // Dismisses the alert as if its button 0 was tapped.
    void removeAlert(const std::shared_ptr<platform::AlertView>& alert);

    // The screens' colour parser ("#474747"); the clear colour for a text it cannot read.
    platform::Color colorWithHexString(std::string_view text) const;
    // MD5 of the text's UTF-8 bytes (up to a first zero byte) as 32 lower-case hexadecimal digits.
    std::string md5(std::string_view text) const;

    // A new shared HUD over the key window, text only; it stays until removeHUD.
    std::shared_ptr<platform::ProgressHUD> showHUD(const std::string& text);
    // A new shared HUD with the picture "checkmark.png" and the text; it hides after 2 seconds.
    std::shared_ptr<platform::ProgressHUD> showSuccessHUD(const std::string& text);
    // A new shared HUD, text only; it hides after 2 seconds.
    std::shared_ptr<platform::ProgressHUD> showErrorHUD(const std::string& text);
    // Hides the shared HUD and takes it out of its window; nothing when none is shown. A screen with a
    // HUD of its own overrides this to remove its own.
    virtual void removeHUD();
    // Removes the shared HUD only while it is still `waiting` (one this screen showed): a result another
    // reply showed since stays up.
    void removeHUD(const std::shared_ptr<platform::ProgressHUD>& waiting);

    // The requests this screen has started and not yet heard back from; a helper that starts a request for
    // the screen (the version check) holds it here too.
    KWRequestScope& requests() { return requests_; }
    const KWRequestScope& requests() const { return requests_; }

protected:
    // Pushes a new screen of the class registered under `className` (KWScreenRegistry), made with these
    // properties, onto this screen's navigation controller, animated, with the tab bar hidden and, with
    // `whiteView`, its view made white. False when it cannot be made (the registry has logged the name) or
    // this screen is in no navigation controller.
    bool pushRegisteredScreen(const std::string& className, const platform::Json& properties, bool whiteView);

    // Pops this screen's navigation stack back to its second screen (the one its tab's root opened),
    // animated; nothing when the stack is shorter.
    void popToSecondScreen();
    // A student's answer was handed in: the homework detail hears "ConverterAdded" (this screen as its
    // object) when it is that second screen, and the stack pops back to it.
    void returnToHomeworkDetail();

    // A tab root's viewDidAppear: coming back from a screen that hid the tab bar, the bar may be left below
    // the screen; it is put back on its bottom edge.
    void keepTabBarOnScreen();

    // Starts a request the screen answers as its delegate (requestFinished / requestFailed, told apart by
    // tag), held by the screen's scope.
    template <class Screen> void startRequest(const std::shared_ptr<platform::FormRequest>& request) {
        request->setDelegate(std::weak_ptr<platform::FormRequestDelegate>(weakSelf<Screen>()));
        requests_.start(request);
    }

    // Starts a request whose answer goes to `onReply` with the screen, only while the screen lives: the reply
    // object, or nullopt when the request failed or its answer was no JSON object (or its list held more than
    // `list` allows). Held by the screen's scope.
    template <class Screen>
    void startRequest(const std::shared_ptr<platform::FormRequest>& request,
                      std::function<void(Screen&, const std::optional<platform::Json>&)> onReply,
                      const std::optional<platform::json::ListBound>& list = std::nullopt) {
        startRequest<Screen>(
            request,
            [onReply, list](Screen& self, platform::FormRequest& done) {
                onReply(self, KWRequest::replyObject(done, list));
            },
            [onReply](Screen& self, platform::FormRequest&) { onReply(self, std::nullopt); });
    }

    // Starts a request whose outcome goes to the screen's handlers, only while the screen lives: `finished`
    // when the server answered (whatever it answered), `failed` when it did not. Held by the screen's scope.
    template <class Screen>
    void startRequest(const std::shared_ptr<platform::FormRequest>& request,
                      std::function<void(Screen&, platform::FormRequest&)> finished,
                      std::function<void(Screen&, platform::FormRequest&)> failed) {
        request->onFinished = whileOnScreen<Screen, platform::FormRequest&>(std::move(finished));
        request->onFailed = whileOnScreen<Screen, platform::FormRequest&>(std::move(failed));
        requests_.start(request);
    }

    // `action` with the screen, called only while the screen lives: for a request's other callbacks (its
    // upload progress), which may outlive it.
    template <class Screen, class... Args>
    std::function<void(Args...)> whileOnScreen(std::type_identity_t<std::function<void(Screen&, Args...)>> action) {
        return [weak = weakSelf<Screen>(), action = std::move(action)](Args... args) {
            if (auto self = weak.lock())
                action(*self, std::forward<Args>(args)...);
        };
    }

    // The screen as its own type, held weakly, for callbacks that may outlive it.
    template <class Screen> std::weak_ptr<Screen> weakSelf() {
        return std::static_pointer_cast<Screen>(shared_from_this());
    }

private:
    template <class Screen> Action bind(void (Screen::*action)()) {
        return [weak = weakSelf<Screen>(), action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        };
    }
    std::shared_ptr<platform::ProgressHUD> showSharedHUD(const std::string& text, bool withCheckmark, bool hides);

    KWRequestScope requests_;
};
