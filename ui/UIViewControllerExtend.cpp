#include "ui/UIViewControllerExtend.h"

#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "services/KWNotificationNames.h"
#include "ui/KWCommonMethod.h"
#include "ui/KWScreenRegistry.h"
#include "ui/KWSharedHUD.h"

using namespace platform;

namespace {

bool fromVersion7() {
    return DeviceProfile::current().systemVersion() >= 7;
}

std::shared_ptr<Button> barButton(UIViewControllerExtend::Action action) {
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setTitleColor(Color::white());
    button->addAction(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) {
        if (action)
            action();
    });
    return button;
}

// From version 7 on a -8 point spacer first, so the button sits 8 points nearer the screen's edge.
NavigationItem::Items barItems(const std::shared_ptr<Button>& button) {
    NavigationItem::Items items;
    if (fromVersion7())
        items.push_back(BarButtonItem::fixedSpace(-8));
    items.push_back(BarButtonItem::withCustomView(button));
    return items;
}

} // namespace

void UIViewControllerExtend::setNavigationBarEdit() {
    if (fromVersion7())
        setEdgesForExtendedLayout(RectEdge::None);
}

void UIViewControllerExtend::setLeftBarButton(const std::string& /*normal*/, const std::string& /*enter*/,
                                              Action action, const std::string& title) {
    auto button = barButton(std::move(action));
    if (!title.empty()) {
        button->setFrame({0, 0, 80, 30});
        button->setTitle(title);
    } else {
        button->setFrame({0, 0, 46, 22});
        button->setBackgroundImage(Image::resource("返回_1", "png"), ControlState::Normal);
        button->setBackgroundImage(Image::resource("返回点击", "png"), ControlState::Selected);
    }
    navigationItem()->setLeftBarButtonItems(barItems(button));
}

void UIViewControllerExtend::setRightBarButton(const std::string& normal, const std::string& enter, Action action,
                                               const std::string& title) {
    auto button = barButton(std::move(action));
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    button->titleLabel()->setTextAlignment(TextAlignment::Right);
    if (!title.empty()) {
        button->setFrame({0, 0, 75, 15});
        button->setTitle(title);
    } else {
        button->setFrame({0, 0, 22, 15});
        button->setBackgroundImage(Image::named(normal), ControlState::Normal);
        button->setBackgroundImage(Image::named(enter), ControlState::Highlighted);
    }
    navigationItem()->setRightBarButtonItems(barItems(button));
}

std::shared_ptr<AlertView> UIViewControllerExtend::showTipMsg(const std::string& message) {
    auto alert = std::make_shared<AlertView>("提示", message, std::weak_ptr<AlertViewDelegate>{}, "好的");
    alert->show();
    return alert;
}

std::shared_ptr<AlertView> UIViewControllerExtend::showAlert(const std::string& message) {
    std::weak_ptr<AlertViewDelegate> delegate = weakSelf<UIViewControllerExtend>();
    auto alert = std::make_shared<AlertView>("", message, delegate);
    alert->setTag(kAlertTag);
    alert->show();
    // The alert has no button: it must go even when the screen has gone meanwhile.
    Context::current().runLoop().postDelayed(
        kAlertSeconds, [weak = weakSelf<UIViewControllerExtend>(), weakAlert = std::weak_ptr<AlertView>(alert)] {
            auto shown = weakAlert.lock();
            if (!shown)
                return;
            if (auto self = weak.lock())
                self->removeAlert(shown);
            else
                shown->dismissWithClickedButtonIndex(0, true);
        });
    return alert;
}

void UIViewControllerExtend::removeAlert(const std::shared_ptr<AlertView>& alert) {
    if (alert)
        alert->dismissWithClickedButtonIndex(0, true);
}

Color UIViewControllerExtend::colorWithHexString(std::string_view text) const {
    return KWColorWithHexString(text);
}

std::string UIViewControllerExtend::md5(std::string_view text) const {
    return crypto::md5Hex(text.substr(0, text.find('\0')));
}

std::shared_ptr<ProgressHUD> UIViewControllerExtend::showSharedHUD(const std::string& text, bool withCheckmark,
                                                                   bool hides) {
    auto window = Application::shared().keyWindow();
    if (!window)
        return nullptr;
    auto hud = ProgressHUD::forView(window);
    window->addSubview(hud);
    if (withCheckmark) {
        hud->setCustomView(std::make_shared<ImageView>(Image::named("checkmark.png")));
        hud->setMode(ProgressHUDMode::CustomView);
    } else {
        hud->setMode(ProgressHUDMode::Text);
    }
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(true);
    if (hides)
        hud->hide(true, kResultHUDSeconds);
    KWSharedHUD::shareInstance()->setHud(hud);
    return hud;
}

std::shared_ptr<ProgressHUD> UIViewControllerExtend::showHUD(const std::string& text) {
    return showSharedHUD(text, false, false);
}

std::shared_ptr<ProgressHUD> UIViewControllerExtend::showSuccessHUD(const std::string& text) {
    return showSharedHUD(text, true, true);
}

std::shared_ptr<ProgressHUD> UIViewControllerExtend::showErrorHUD(const std::string& text) {
    return showSharedHUD(text, false, true);
}

void UIViewControllerExtend::removeHUD() {
    if (auto hud = KWSharedHUD::shareInstance()->hud()) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(true);
    }
}

void UIViewControllerExtend::popToSecondScreen() {
    auto nav = navigationController();
    if (nav && nav->viewControllers().size() > 1)
        nav->popToViewController(nav->viewControllers()[1], true);
}

void UIViewControllerExtend::returnToHomeworkDetail() {
    auto nav = navigationController();
    if (!nav || nav->viewControllers().size() < 2)
        return;
    auto second = nav->viewControllers()[1];
    if (second->className() == "DetailViewController")
        Context::current().notifications().post(KWConverterAddedNotification, shared_from_this());
    nav->popToViewController(second, true);
}

void UIViewControllerExtend::keepTabBarOnScreen() {
    auto tabs = tabBarController();
    if (!tabs || !tabs->tabBar())
        return;
    const double screenHeight = DeviceProfile::current().screenBounds().height();
    Rect frame = tabs->tabBar()->frame();
    if (frame.maxY() > screenHeight) {
        frame.origin.y = screenHeight - frame.height();
        tabs->tabBar()->setFrame(frame);
    }
}

bool UIViewControllerExtend::pushRegisteredScreen(const std::string& className, const Json& properties,
                                                  bool whiteView) {
    auto screen = KWScreenRegistry::shareInstance()->make(className, properties);
    auto nav = navigationController();
    if (!screen || !nav)
        return false;
    screen->setHidesBottomBarWhenPushed(true);
    if (whiteView)
        screen->view()->setBackgroundColor(Color::white());
    nav->pushViewController(screen, true);
    return true;
}

void UIViewControllerExtend::removeHUD(const std::shared_ptr<platform::ProgressHUD>& waiting) {
    if (waiting && KWSharedHUD::shareInstance()->hud() == waiting)
        removeHUD();
}
