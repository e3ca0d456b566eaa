#pragma once

#include "platform/ui/View.h"

namespace platform {
class TapGestureRecognizer;
}

// The transparent layer under a pop-up menu, covering the view the menu is shown in: a tap anywhere but
// on a row closes the menu without a choice.
// Thread rules: main thread only.
class PdMenuOverlay : public platform::View {
public:
    // Posted (no object) for each menu a tap on the overlay closes.
    static constexpr const char* kSingleTapNotification = "singleTap";

    explicit PdMenuOverlay(const platform::Rect& frame);
    std::string className() const override { return "PdMenuOverlay"; }
    // It lies over the whole view: what is beneath cannot be touched while the menu is up.
    bool blocksTouchesBeneath() const override { return true; }

    // Dismisses every menu on the overlay, animated.
    void singleTap(platform::TapGestureRecognizer& recognizer);
};
