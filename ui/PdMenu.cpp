/*
 * Routes the static menu calls to one PdMenu kept per Context, which holds the open PdMenuView and
 * the menu's settings. show() closes any open menu without animation before making the new one,
 * and subscribes to status bar orientation changes once. dismiss() is also reached from an
 * orientation change; it closes the menu and ends that subscription.
 */
#include "ui/PdMenu.h"

#include "platform/core/Context.h"
#include "platform/ui/Application.h"
#include "ui/PdMenuItem.h"
#include "ui/PdMenuView.h"

std::shared_ptr<PdMenu> PdMenu::sharedMenu() {
    return platform::Context::current().shared<PdMenu>();
}

void PdMenu::showMenuInView(const std::shared_ptr<platform::View>& view, const platform::Rect& rect,
                            std::vector<std::shared_ptr<PdMenuItem>> items) {
    sharedMenu()->show(view, rect, std::move(items));
}

void PdMenu::dismissMenu() {
    sharedMenu()->dismiss();
}

std::optional<platform::Color> PdMenu::tintColor() {
    return sharedMenu()->tintColor_;
}

void PdMenu::setTintColor(std::optional<platform::Color> color) {
    sharedMenu()->tintColor_ = color;
}

std::optional<platform::Font> PdMenu::titleFont() {
    return sharedMenu()->titleFont_;
}

void PdMenu::setTitleFont(std::optional<platform::Font> font) {
    sharedMenu()->titleFont_ = font;
}

void PdMenu::show(const std::shared_ptr<platform::View>& view, const platform::Rect& rect,
                  std::vector<std::shared_ptr<PdMenuItem>> items) {
    // The earlier menu and its overlay leave at once, before the new one is placed.
    if (menuView_) {
        menuView_->dismissMenu(false);
        menuView_.reset();
    }
    // observing_ stops a later show from subscribing again; the callback holds this object only
    // weakly, so the subscription does not keep it alive.
    if (!observing_) {
        std::weak_ptr<PdMenu> weak = weak_from_this();
        orientationObserver_ = platform::Context::current().notifications().observe(
            platform::Application::WillChangeStatusBarOrientationNotification, [weak](const platform::Notification& n) {
                if (auto self = weak.lock())
                    self->orientationWillChange(n);
            });
        observing_ = true;
    }
    menuView_ = std::make_shared<PdMenuView>();
    menuView_->showMenuInView(view, rect, std::move(items));
}

void PdMenu::dismiss() {
    if (menuView_) {
        menuView_->dismissMenu(false);
        menuView_.reset();
    }
    // Ending the subscription stops orientation callbacks; the next show subscribes anew.
    orientationObserver_.reset();
    observing_ = false;
}

void PdMenu::orientationWillChange(const platform::Notification&) {
    dismiss();
}
