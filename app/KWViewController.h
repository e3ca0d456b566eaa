#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class ImageView;
} // namespace platform

// The login screen, one per running app: the account and password fields, filled from the stored session,
// and the login button. "Login" stores the session (the account in the settings, the password only in the
// credential store) and hands over to the main tab bar, to the class set-up of a teacher without a class,
// or tells a student without a class that he cannot go on. It stays the first screen of the app and is
// re-rooted in a new navigation controller at log-out.
// Thread rules: main thread only.
class KWViewController : public UIViewControllerExtend,
                         public platform::TextFieldDelegate,
                         public platform::FormRequestDelegate,
                         public platform::ProgressHUDDelegate {
public:
    static constexpr int kAccountTag = 100;
    static constexpr int kPasswordTag = 200;
    // "0" is a refusal; anything that does not read as the integer 1 fails the same way.
    static constexpr auto kStateRule = KWRequest::StateRule::AsInteger;

    static std::shared_ptr<KWViewController> shareInstance();
    KWViewController();

    // The interface file the screen was made from: "KWViewController_5" on a 640 by 1136 screen.
    const std::string& nibName() const { return nibName_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The login button: hides the keyboard, then logs in.
    void logIn();
    // Sends "Login" when both fields hold text.
    void requestData();
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

    // The screen's own HUD, over its view.
    void ShowHUD(const std::string& text);
    void removeHUD() override;

    // Fills the session user, rebuilds the tab bar and shows it above this screen.
    void showTabBarView();
    // Builds the tabs of the stored user.
    void getMainTabBar();

    bool textFieldShouldBeginEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    void hidenKeyboard();
    void resumeView();

    void hudWasHidden(platform::ProgressHUD& hud) override;

    // The parsed reply of the latest login.
    const platform::Json& dicData() const { return dicData_; }
    const std::shared_ptr<platform::TextField>& accountField() const { return account_; }
    const std::shared_ptr<platform::TextField>& passwordField() const { return password_; }

private:
    // The text of the HUD, which then goes after a second.
    void finishHUD(const std::string& text);

    std::string nibName_;
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<platform::ImageView> box_;
    std::shared_ptr<platform::TextField> account_;
    std::shared_ptr<platform::TextField> password_;
    std::shared_ptr<platform::Button> loginButton_;
    std::shared_ptr<platform::ProgressHUD> hud_;
    platform::Json dicData_ = platform::Json::object();
};
