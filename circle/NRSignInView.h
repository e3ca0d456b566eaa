#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class Control;
} // namespace platform

// The class tab's daily sign-in bar: a translucent black strip with the sign-in button (tag 23) in its
// middle and a close area at its top-right corner showing the picture "关闭". The screen gives the two
// actions.
class NRSignInView : public platform::View {
public:
    static constexpr double kHeight = 60;
    static constexpr double kAboveScreenBottom = 168;
    static constexpr int kSignInButtonTag = 23;
    static constexpr double kCloseSize = 30;

    // As wide as the screen, its top 168 points above the screen's bottom.
    NRSignInView(std::function<void()> signIn, std::function<void()> close);
    std::string className() const override { return "NRSignInView"; }

    std::shared_ptr<platform::Button> signInButton() const { return signInButton_.lock(); }
    std::shared_ptr<platform::Control> closeArea() const { return closeArea_.lock(); }

private:
    std::weak_ptr<platform::Button> signInButton_;
    std::weak_ptr<platform::Control> closeArea_;
};
