#pragma once

#include "platform/ui/Button.h"

#include <string>

// A title button with a small picture on its right: the class choice in the class tab's navigation bar.
// The title is right-aligned in (0, 0, width - height, height), black 17-point text unless set otherwise;
// the picture is centred unscaled in (width - 40, 10, 20, 20) and does not darken while highlighted.
// Setting a title makes the button as wide as the title's text, plus its height, plus 10.
class NRTitleButton : public platform::Button {
public:
    explicit NRTitleButton(const platform::Rect& frame);
    std::string className() const override { return "NRTitleButton"; }

    void setTitle(const std::string& title, unsigned state = platform::ControlState::Normal);

    platform::Rect imageRect() const;
    platform::Rect titleRect() const;
    void layoutSubviews() override;
};
