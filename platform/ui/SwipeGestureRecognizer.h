#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognizes a swipe in one of the directions of its mask (right by default).
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    // The action is called with this recognizer (a lambda may also take the GestureRecognizer base).
    explicit SwipeGestureRecognizer(std::function<void(SwipeGestureRecognizer&)> action = {});
    std::string className() const override { return "SwipeGestureRecognizer"; }

    unsigned direction() const { return direction_; }
    void setDirection(unsigned mask) { direction_ = mask; }
    void setDirection(SwipeDirection d) { direction_ = unsigned(d); }
    bool accepts(SwipeDirection d) const { return (direction_ & unsigned(d)) != 0; }
    int numberOfTouchesRequired() const { return touches_; }
    void setNumberOfTouchesRequired(int n) { touches_ = n < 1 ? 1 : n; }

private:
    unsigned direction_ = unsigned(SwipeDirection::Right);
    int touches_ = 1;
};

} // namespace platform
