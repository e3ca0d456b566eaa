#pragma once

#include "platform/ui/Button.h"

// A subject button of the subject lists (the first-login set-up and the teacher's subject screen): white,
// light grey when selected; a 14-point title, black, green when selected.
class KWCourseButton : public platform::Button {
public:
    explicit KWCourseButton(const platform::Rect& frame = {});
    std::string className() const override { return "KWCourseButton"; }
};
