#pragma once

#include <memory>
#include <string>

namespace platform {
class ProgressHUD;
class View;
} // namespace platform

// The HUD a screen keeps of its own (beside the app's shared one): a progress HUD over the screen's
// view with the text as its details text in a system font of 18, fading. The recorders show it while they
// convert; the player while it deletes.
//
// Thread rules: main thread only.
class KWScreenOwnHUD {
public:
    // Shows it over the view; `textOnly` drops the spinner.
    static std::shared_ptr<platform::ProgressHUD> show(const std::shared_ptr<platform::View>& view,
                                                       const std::string& text, bool textOnly);
    // Hides it, takes it out of its view and forgets it; nothing when there is none.
    static void remove(std::shared_ptr<platform::ProgressHUD>& hud);
};
