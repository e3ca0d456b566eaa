#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class View;
}

// The full-screen photo viewer as screens of other folders open it: the class circle implements it
// (NRTrendsBigPhotosView) and supplies it at launch, so the homework detail shows its pictures without
// including that folder. The caller adds the viewer to its window; a tap on a picture closes it.
// Thread rules: main thread only.
class KWPhotoViewer {
public:
    struct Picture {
        std::string smallurl;
        std::string bigurl;
    };
    // A viewer over `frame` showing `pictures` from `selectIndex` on, its save button raised by `saveButtonLift`
    // points.
    using Factory = std::function<std::shared_ptr<platform::View>(
        const platform::Rect& frame, const std::vector<Picture>& pictures, int selectIndex, double saveButtonLift)>;

    // The running app's maker of viewers (a later one replaces the earlier).
    static void supply(Factory factory);
    // A new viewer; empty (and a console line) when no folder supplied one.
    static std::shared_ptr<platform::View> make(const platform::Rect& frame, const std::vector<Picture>& pictures,
                                                int selectIndex, double saveButtonLift);
};
