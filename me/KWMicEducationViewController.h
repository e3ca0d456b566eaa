#pragma once

#include "ui/UIViewControllerExtend.h"

#include <memory>

namespace platform {
class Button;
}

// The micro-education list: tab 2 of every user's main tab bar, with the title button "微教育". For now it
// carries its tab item and title button; the micro-education screens fill it in.
class KWMicEducationViewController : public UIViewControllerExtend {
public:
    KWMicEducationViewController();
    const std::shared_ptr<platform::Button>& titleButton() const { return titleButton_; }

private:
    std::shared_ptr<platform::Button> titleButton_;
};
