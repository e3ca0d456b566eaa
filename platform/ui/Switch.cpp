/*
 * Fixes the switch's size at 51 by 31 and flips its state on an enabled tap, sending ValueChanged.
 */
#include "platform/ui/Switch.h"

namespace platform {

Switch::Switch(const Rect& frame) {
    Switch::setFrame(frame);
}

void Switch::setFrame(const Rect& frame) {
    Control::setFrame({frame.origin, Size{51, 31}});
}

void Switch::setOn(bool on, bool) {
    on_ = on;
}

bool Switch::handleTap(Point, int) {
    if (!isEnabled())
        return false;
    // Keeps the switch alive while its actions run.
    auto self = shared_from_this();
    on_ = !on_;
    sendActions(ControlEvent::ValueChanged);
    return true;
}

std::string Switch::describeContent() const {
    return std::string(on_ ? "on" : "off") + stateFlags();
}

} // namespace platform
