#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Label;
class View;
} // namespace platform

// The parts the recorder and player screens share: the green page, the title, the sound wave, the back
// button, the big disc and the big time label, placed for the 4-inch screen (640 x 1136 pixels) or for
// every other one.
class KWSoundScreenParts {
public:
    static constexpr const char* kTitle = "录音";
    static bool isTall();
    static platform::Color background() { return platform::Color::fromRGB255(135, 211, 87); }
    // Title ("录音" unless given), wave and back button (which runs `back`), added to the view in that order.
    static void addHeader(const std::shared_ptr<platform::View>& view, std::function<void()> back,
                          const std::string& title = kTitle);
    // The big record or play disc.
    static platform::Rect discFrame();
    // The disc's picture "录用" in the disc's frame, added to the view (under the play button added next).
    static void addDisc(const std::shared_ptr<platform::View>& view);
    // The big time label (system font 40, white, centred), added to the view.
    static std::shared_ptr<platform::Label> addTimeLabel(const std::shared_ptr<platform::View>& view);
    // The play picture when the player is ready or has ended.
    static std::string playPicture() { return isTall() ? "播放" : "播放_1"; }
};
