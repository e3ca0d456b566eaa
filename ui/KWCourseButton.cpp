#include "ui/KWCourseButton.h"

#include "ui/KWCommonMethod.h"

using namespace platform;

KWCourseButton::KWCourseButton(const Rect& frame) : Button(ButtonType::Custom, frame) {
    setBackgroundImage(KWCommonMethod::pureImageFromColor(Color::white()), ControlState::Normal);
    setBackgroundImage(KWCommonMethod::pureImageFromColor(Color::lightGray()), ControlState::Selected);
    titleLabel()->setFont(Font::system(14));
    setTitleColor(Color::black(), ControlState::Normal);
    setTitleColor(Color::green(), ControlState::Selected);
}
