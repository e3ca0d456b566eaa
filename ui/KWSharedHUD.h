#pragma once

#include <memory>

namespace platform {
class ProgressHUD;
}

// The one HUD the screens share through their helpers (showHUD, showSuccessHUD, showErrorHUD): the one shown
// last, kept per running app. Showing a new one does not hide the one before, so a screen removes its waiting
// HUD before it shows a result.
class KWSharedHUD {
public:
    static std::shared_ptr<KWSharedHUD> shareInstance();

    const std::shared_ptr<platform::ProgressHUD>& hud() const { return hud_; }
    void setHud(std::shared_ptr<platform::ProgressHUD> hud) { hud_ = std::move(hud); }

private:
    std::shared_ptr<platform::ProgressHUD> hud_;
};
