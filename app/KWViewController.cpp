/*
 * Runs the login screen. viewDidLoad lays out the background, box, two fields, button and keyboard
 * tap in code, with the fields filled from the session. The button hides the keyboard and sends
 * "Login" through requestData. The reply arrives in requestFinished, which chooses one of four
 * outcomes: an error HUD, the class set-up screen, a no-class message, or a stored session and the
 * tab bar. hud_ is the one shared piece of state: a HUD is made when the request is sent, its text
 * is changed as the outcome is known, and it is cleared when it reports itself hidden.
 */
#include "app/KWViewController.h"

#include "app/KWLoginSetClassViewController.h"
#include "app/MainTabBarViewController.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "services/KWFailureTexts.h"
#include "services/KWRequest.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "ui/KWLogDescription.h"
#include "ui/UIViewExtension.h"

using namespace platform;

namespace {

// The box is 245 by 120.5 at y 230.25. The button sits 25 below the box: 230.25 + 120.5 + 25 =
// 375.75.
constexpr double kBoxWidth = 245;
constexpr double kBoxHeight = 120.5;
constexpr double kLoginBoxY = 230.25;
constexpr double kKeyboardSeconds = 0.3;
constexpr double kHUDSeconds = 1;

bool tallScreen() {
    return DeviceProfile::current().isTallScreen();
}

std::shared_ptr<TextField> loginField(const Rect& frame, int tag, const std::string& placeholder) {
    auto field = std::make_shared<TextField>(frame);
    field->setTag(tag);
    field->setBackgroundColor(Color::clear());
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setPlaceholder(placeholder);
    return field;
}

} // namespace

std::shared_ptr<KWViewController> KWViewController::shareInstance() {
    return Context::current().shared<KWViewController>();
}

// The tall-screen test is made once, at construction, so the nib name never changes afterwards.
KWViewController::KWViewController() : nibName_(tallScreen() ? "KWViewController_5" : "KWViewController") {}

void KWViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);
    auto root = view();
    background_ = std::make_shared<ImageView>(root->bounds());
    background_->setImage(Image::resource(tallScreen() ? "登录背景" : "登录背景960", "png"));
    root->addSubview(background_);

    // Centres the box and the button horizontally: on a 320-wide view, (320 - 245) / 2 = 37.5.
    const double boxX = (width(*root) - kBoxWidth) / 2;
    box_ = std::make_shared<ImageView>(Rect{boxX, kLoginBoxY, kBoxWidth, kBoxHeight});
    box_->setImage(Image::named("登录框"));
    root->addSubview(box_);

    // A weak reference, so the fields and the HUD never keep the screen alive.
    std::weak_ptr<TextFieldDelegate> delegate = weakSelf<KWViewController>();
    account_ = loginField({87, 240.25, 185, 40}, kAccountTag, "请输入Tesslink账号");
    account_->setText(KWSession::account());
    account_->setDelegate(delegate);
    root->addSubview(account_);

    password_ = loginField({87, 300.5, 185, 40}, kPasswordTag, "请输入Tesslink密码");
    password_->setSecureTextEntry(true);
    password_->setText(KWSession::password());
    password_->setDelegate(delegate);
    root->addSubview(password_);

    loginButton_ =
        std::make_shared<Button>(ButtonType::Custom, Rect{boxX, kLoginBoxY + kBoxHeight + 25, kBoxWidth, 45});
    loginButton_->setTitle("登录");
    loginButton_->setTitleColor(Color::white());
    loginButton_->setBackgroundImage(Image::named("登录按钮"));
    loginButton_->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWViewController>()](Control&) {
        if (auto self = weak.lock())
            self->logIn();
    });
    root->addSubview(loginButton_);

    // A touch on the screen outside the fields and the button hides the keyboard.
    auto tap = std::make_shared<TapGestureRecognizer>([weak = weakSelf<KWViewController>()](TapGestureRecognizer&) {
        if (auto self = weak.lock())
            self->hidenKeyboard();
    });
    tap->setCancelsTouchesInView(false);
    root->addGestureRecognizer(tap);
}

void KWViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true);
        // Only from system version 7 on is the swipe back turned off.
        if (DeviceProfile::current().systemVersion() >= 7)
            nav->setInteractivePopGestureEnabled(false);
    }
    view()->setBackgroundColor(Color::white());
    setNavigationBarEdit();
}

// --- keyboard ---

bool KWViewController::textFieldShouldBeginEditing(TextField&) {
    // Moves the whole view up 80 on a tall screen and 160 otherwise, over 0.3 seconds; resumeView
    // sets it back to 0.
    const double shift = tallScreen() ? -80 : -160;
    auto root = view();
    Animation::animate(kKeyboardSeconds, [root, shift] { setY(*root, shift); });
    return true;
}

bool KWViewController::textFieldShouldReturn(TextField&) {
    hidenKeyboard();
    return true;
}

// Reached from the return key, the background tap and logIn. Both fields resign, whichever one was
// editing.
void KWViewController::hidenKeyboard() {
    if (account_)
        account_->resignFirstResponder();
    if (password_)
        password_->resignFirstResponder();
    resumeView();
}

void KWViewController::resumeView() {
    auto root = view();
    Animation::animate(kKeyboardSeconds, [root] { setY(*root, 0); });
}

// --- login ---

void KWViewController::logIn() {
    hidenKeyboard();
    requestData();
}

void KWViewController::requestData() {
    // With either field empty, nothing is sent and no HUD or message appears.
    if (!account_ || !password_ || account_->text().empty() || password_->text().empty())
        return;
    auto request = KWSession::loginRequest(account_->text(), password_->text(), KWRequest::kLoginTimeOut);
    startRequest<KWViewController>(request);
    ShowHUD("正在登录中....");
}

void KWViewController::requestFinished(FormRequest& request) {
    // Only replies tagged as login are handled; any other request this screen delegates for is
    // ignored.
    if (request.tag() != KWSession::kLoginTag)
        return;
    auto reply = KWRequest::replyObjectStripped(request);
    // A reply that cannot be read as an object shows "网络异常" and stores nothing.
    if (!reply) {
        finishHUD("网络异常");
        return;
    }
    // Kept even when the server refuses, so dicData() always shows the latest reply.
    dicData_ = *reply;
    if (!KWRequest::isSuccess(dicData_, kStateRule)) {
        finishHUD("登录失败");
        return;
    }

    // On success the HUD starts its one-second hide; text set later in this call still shows until
    // it goes.
    if (hud_)
        hud_->hide(true, kHUDSeconds);
    // The session's account and password, exactly as typed, before the class test.
    if (!KWSession::storeAccount(account_->text(), password_->text()))
        log("login: the password could not be kept in the credential store");

    // No session is stored in this branch. A user of type 2 becomes the window's root on the class
    // set-up screen, falling back to the key window; with no window at all, nothing changes. Any
    // other type only sees the no-class text.
    if (!KWSession::hasClass(dicData_)) {
        if (json::intValue(json::object(dicData_, "myinfo"), "usertype") == 2) {
            auto win = window();
            if (!win)
                win = Application::shared().keyWindow();
            if (win)
                win->setRootViewController(std::make_shared<KWLoginSetClassViewController>());
        } else if (hud_) {
            hud_->setDetailsLabelText("你没有加入任何班级");
        }
        return;
    }

    // Done only once the session is on the disk: a full disk is said as any failed save is.
    if (!KWSession::storeSession(dicData_)) {
        finishHUD(KWFailureTexts::kSave);
        return;
    }
    if (hud_)
        hud_->setDetailsLabelText("登录成功");
    showTabBarView();
}

void KWViewController::requestFailed(FormRequest& request) {
    // The request's own error text is what the HUD shows.
    if (request.tag() == KWSession::kLoginTag)
        finishHUD(request.error());
}

// --- HUD ---

void KWViewController::ShowHUD(const std::string& text) {
    // Each call makes a new HUD and points hud_ at it.
    auto hud = ProgressHUD::forView(view());
    view()->addSubview(hud);
    hud->setMode(ProgressHUDMode::Text);
    hud->setDetailsLabelText(text);
    hud->setColor(Color::fromRGB255(73, 138, 44));
    // Moves the HUD 170 above its default position.
    hud->setYOffset(-170);
    hud->setLabelFont(Font::system(18));
    hud->setAnimationType(ProgressHUDAnimation::Fade);
    // Removal on hide plus the delegate link lets hudWasHidden drop hud_ once the HUD is gone.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDelegate(weakSelf<KWViewController>());
    hud->show(true);
    hud_ = std::move(hud);
}

void KWViewController::removeHUD() {
    if (hud_)
        hud_->hide(true);
}

void KWViewController::finishHUD(const std::string& text) {
    // With no HUD showing, the text is dropped.
    if (!hud_)
        return;
    hud_->setDetailsLabelText(text);
    hud_->hide(true, kHUDSeconds);
}

void KWViewController::hudWasHidden(ProgressHUD& hud) {
    // An older HUD can finish hiding after a newer one was shown; it must not clear the newer one.
    if (hud_.get() == &hud)
        hud_.reset();
}

// --- the tab bar ---

void KWViewController::showTabBarView() {
    auto tabBar = MainTabBarViewController::shareInstance();
    tabBar->view()->setBackgroundColor(Color::white());
    log("login reply: {}", KWLogDescription(Context::current().settings().value(KWUserDicKey)));
    // The tabs are rebuilt from the stored user before the bar is shown.
    getMainTabBar();

    auto nav = navigationController();
    auto key = Application::shared().keyWindow();
    // The tab bar is pushed only while this screen's navigation controller is the key window's
    // root. Otherwise the bar goes back to tab 0, and the navigation controller pops its top
    // screen.
    if (nav && key && key->rootViewController() == nav) {
        nav->pushViewController(tabBar, true);
    } else {
        tabBar->setSelectedIndex(0);
        if (nav)
            nav->popViewControllerAnimated(true);
    }
}

void KWViewController::getMainTabBar() {
    MainTabBarViewController::shareInstance()->buildTabsForStoredUser();
}
