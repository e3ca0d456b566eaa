/*
 * Builds a screen's own HUD over a view and tears it down through the caller's pointer.
 */
#include "ui/KWScreenOwnHUD.h"

#include "platform/ui/ProgressHUD.h"

std::shared_ptr<platform::ProgressHUD> KWScreenOwnHUD::show(const std::shared_ptr<platform::View>& view,
                                                            const std::string& text, bool textOnly) {
    // No view gives no HUD, which remove then skips.
    if (!view)
        return nullptr;
    auto hud = std::make_shared<platform::ProgressHUD>(view->bounds());
    if (textOnly)
        hud->setMode(platform::ProgressHUDMode::Text);
    hud->setDetailsLabelFont(platform::Font::system(18));
    hud->setAnimationType(platform::ProgressHUDAnimation::Fade);
    hud->setDetailsLabelText(text);
    view->addSubview(hud);
    hud->show(true);
    return hud;
}

void KWScreenOwnHUD::remove(std::shared_ptr<platform::ProgressHUD>& hud) {
    if (!hud)
        return;
    hud->hide(false);
    hud->removeFromSuperview();
    // Clearing the caller's pointer makes a second remove do nothing.
    hud.reset();
}
