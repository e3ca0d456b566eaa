#include "ui/HUDHelper.h"

#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

std::shared_ptr<View> orLastWindow(std::shared_ptr<View> view) {
    if (view)
        return view;
    return Application::shared().lastWindow();
}

} // namespace

std::shared_ptr<ProgressHUD> HUDHelper::show(const std::string& text, const std::string& icon,
                                             std::shared_ptr<View> view) {
    view = orLastWindow(std::move(view));
    if (!view)
        return nullptr;
    auto hud = ProgressHUD::forView(view);
    view->addSubview(hud);
    hud->setLabelText(text);
    hud->setCustomView(std::make_shared<ImageView>(Image::named(icon)));
    hud->setMode(ProgressHUDMode::CustomView);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(true);
    hud->hide(true, kIconHUDSeconds);
    return hud;
}

std::shared_ptr<ProgressHUD> HUDHelper::showError(const std::string& text, std::shared_ptr<View> view) {
    return show(text, kErrorIcon, std::move(view));
}

std::shared_ptr<ProgressHUD> HUDHelper::showSuccess(const std::string& text, std::shared_ptr<View> view) {
    return show(text, kSuccessIcon, std::move(view));
}

std::shared_ptr<ProgressHUD> HUDHelper::showError(const std::string& text) {
    return showError(text, nullptr);
}

std::shared_ptr<ProgressHUD> HUDHelper::showSuccess(const std::string& text) {
    return showSuccess(text, nullptr);
}

std::shared_ptr<ProgressHUD> HUDHelper::showMessage(const std::string& text, std::shared_ptr<View> view) {
    view = orLastWindow(std::move(view));
    if (!view)
        return nullptr;
    auto hud = ProgressHUD::forView(view);
    view->addSubview(hud);
    hud->setMode(ProgressHUDMode::Indeterminate);
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(true);
    hud->show(true);
    return hud;
}

std::shared_ptr<ProgressHUD> HUDHelper::showText(const std::string& text, double seconds, std::shared_ptr<View> view) {
    view = orLastWindow(std::move(view));
    if (!view)
        return nullptr;
    auto hud = ProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(ProgressHUDMode::Text);
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, seconds);
    return hud;
}

void HUDHelper::hideHUDForView(std::shared_ptr<View> view) {
    view = orLastWindow(std::move(view));
    if (view)
        ProgressHUD::hideHUDForView(view, true);
}
