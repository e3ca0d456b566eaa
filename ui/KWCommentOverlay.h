#pragma once

#include "ui/KWInputBar.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class View;
}

// The comment input of the list screens (the class circle, the homework detail): a clear overlay as large as
// the screen's view, 60 points above its top, whose tap outside the bar closes the input, and over it the
// input bar (320 by 54, dark grey) 190 points (unless told) above the screen's bottom, focused, emptied and unfocused
// after each send. The screen keeps both weakly and takes them away when it closes the input. Thread rules: main thread
// only, like every view.
class KWCommentOverlay {
public:
    static constexpr double kAbove = 60;
    static constexpr double kBarWidth = 320;
    static constexpr double kBarHeight = 54;
    static constexpr double kBarAboveBottom = 190;

    struct Parts {
        std::shared_ptr<platform::View> overlay;
        std::shared_ptr<KWInputBar> bar;
    };

    // Adds the overlay to `root`; `close` runs on a tap outside the bar. The bar's top is `barAboveBottom`
    // points above the screen's bottom.
    static Parts show(platform::View& root, std::weak_ptr<KWInputBarDelegate> delegate, const std::string& placeholder,
                      std::function<void()> close, double barAboveBottom = kBarAboveBottom);
    // Takes the input away (when it is still there) and lets go of it.
    static void close(std::weak_ptr<platform::View>& overlay, std::weak_ptr<KWInputBar>& bar);
};
