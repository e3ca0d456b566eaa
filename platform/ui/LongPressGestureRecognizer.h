#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognizes a finger held still for minimumPressDuration (0.5 s by default): Began, then Ended.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    // The action is called with this recognizer (a lambda may also take the GestureRecognizer base).
    explicit LongPressGestureRecognizer(std::function<void(LongPressGestureRecognizer&)> action = {});
    std::string className() const override { return "LongPressGestureRecognizer"; }

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

private:
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
};

} // namespace platform
