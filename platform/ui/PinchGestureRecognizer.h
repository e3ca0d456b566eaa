#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognizes a pinch; scale() is the pinch's scale relative to where it began (1 at the start),
// velocity() its speed in scale per second.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    // The action is called with this recognizer (a lambda may also take the GestureRecognizer base).
    explicit PinchGestureRecognizer(std::function<void(PinchGestureRecognizer&)> action = {});
    std::string className() const override { return "PinchGestureRecognizer"; }

    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s; }
    double velocity() const { return velocity_; }
    void setVelocity(double v) { velocity_ = v; }

private:
    double scale_ = 1;
    double velocity_ = 0;
};

} // namespace platform
