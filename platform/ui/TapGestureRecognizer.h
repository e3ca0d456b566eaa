#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognizes a tap with the set number of taps (1 by default); with another recognizer required to
// fail (a double tap), a single tap still recognizes, once the double tap has failed.
class TapGestureRecognizer : public GestureRecognizer {
public:
    // The action is called with this recognizer (a lambda may also take the GestureRecognizer base).
    explicit TapGestureRecognizer(std::function<void(TapGestureRecognizer&)> action = {});
    std::string className() const override { return "TapGestureRecognizer"; }

    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = n < 1 ? 1 : n; }
    int numberOfTouchesRequired() const { return touches_; }
    void setNumberOfTouchesRequired(int n) { touches_ = n < 1 ? 1 : n; }

private:
    int taps_ = 1;
    int touches_ = 1;
};

} // namespace platform
