#pragma once

#include <memory>
#include <string>

namespace platform {
class ProgressHUD;
class View;
} // namespace platform

// The short HUDs any code can show without a screen: a text with a success or an error icon that hides
// itself after 0.7 seconds, and a dimmed waiting HUD with a spinner that stays until it is hidden. Each HUD
// belongs to the view it was added to (the application's last window when none is given); nothing is kept
// here. Thread rules: main thread only.
class HUDHelper {
public:
    static constexpr double kIconHUDSeconds = 0.7;
    static constexpr const char* kErrorIcon = "error.png";
    static constexpr const char* kSuccessIcon = "success.png";

    // The text with the icon picture over the view; taken out of the view once hidden. Returns the HUD, or
    // nothing when there is no view to show it in.
    static std::shared_ptr<platform::ProgressHUD> show(const std::string& text, const std::string& icon,
                                                       std::shared_ptr<platform::View> view);
    static std::shared_ptr<platform::ProgressHUD> showError(const std::string& text,
                                                            std::shared_ptr<platform::View> view);
    static std::shared_ptr<platform::ProgressHUD> showSuccess(const std::string& text,
                                                              std::shared_ptr<platform::View> view);
    // Over the application's last window.
    static std::shared_ptr<platform::ProgressHUD> showError(const std::string& text);
    static std::shared_ptr<platform::ProgressHUD> showSuccess(const std::string& text);
    // A spinner and the text over the view (the last window when none), the background dimmed; it stays
    // until hideHUDForView.
    static std::shared_ptr<platform::ProgressHUD> showMessage(const std::string& text,
                                                              std::shared_ptr<platform::View> view);
    // The text alone, no icon, over the view (the last window when none); it hides itself after `seconds`
    // and is then taken out of the view.
    static std::shared_ptr<platform::ProgressHUD> showText(const std::string& text, double seconds,
                                                           std::shared_ptr<platform::View> view);
    // Hides and takes out the HUD shown in the view (the last window when none).
    static void hideHUDForView(std::shared_ptr<platform::View> view);
};
