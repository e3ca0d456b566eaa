#include "platform/ui/Control.h"

#include <algorithm>

namespace platform {

Control::Control() = default;

Control::Control(const Rect& frame) : View(frame) {}

Control::ActionId Control::addAction(unsigned events, Action action) {
    if (!action || events == 0)
        return 0;
    ActionId id = nextId_++;
    actions_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeAction(ActionId id) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [&](auto& e) { return e.id == id; }),
                   actions_.end());
}

void Control::removeActions(unsigned events) {
    for (auto& e : actions_)
        e.events &= ~events;
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](auto& e) { return e.events == 0; }),
                   actions_.end());
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (auto& e : actions_)
        all |= e.events;
    return all;
}

void Control::sendActions(unsigned events) {
    // An action may remove actions or take the control off the screen: run from a copy, kept alive.
    auto self = shared_from_this();
    auto entries = actions_;
    for (auto& e : entries)
        if (e.events & events)
            e.action(*this);
}

void Control::setEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    stateDidChange();
}

void Control::setSelected(bool on) {
    if (selected_ == on)
        return;
    selected_ = on;
    stateDidChange();
}

void Control::setHighlighted(bool on) {
    if (highlighted_ == on)
        return;
    highlighted_ = on;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlState::Normal;
    if (highlighted_)
        s |= ControlState::Highlighted;
    if (!enabled_)
        s |= ControlState::Disabled;
    if (selected_)
        s |= ControlState::Selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
}

bool Control::handleTap(Point, int) {
    if (!enabled_)
        return false;
    auto self = shared_from_this();
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    setHighlighted(false);
    sendActions(ControlEvent::TouchUpInside);
    return true;
}

std::string Control::stateFlags() const {
    std::string out;
    if (selected_)
        out += " [selected]";
    if (!enabled_)
        out += " [disabled]";
    return out;
}

std::string Control::describeContent() const {
    auto flags = stateFlags();
    return flags.empty() ? std::string{} : flags.substr(1);
}

} // namespace platform
