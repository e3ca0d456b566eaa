#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <functional>

namespace platform {

// Events a control sends actions for (bits, combinable).
namespace ControlEvent {
enum : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x00000FFFu,
    AllEditingEvents = 0x000F0000u,
    AllEvents = 0xFFFFFFFFu,
};
} // namespace ControlEvent

// Control states (bits); Normal is no bit set.
namespace ControlState {
enum : unsigned {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};
} // namespace ControlState

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that sends actions for events: the target/action pair is a closure per event mask. The
// closures run in the order added; a closure that outlives its screen should capture a weak_ptr.
// Thread rules: main thread only.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    using ActionId = std::uint64_t;

    Control();
    explicit Control(const Rect& frame);
    std::string className() const override { return "Control"; }

    // Returns an id for removeAction().
    ActionId addAction(unsigned events, Action action);
    void removeAction(ActionId id);
    // Removes every action for any of these events.
    void removeActions(unsigned events = ControlEvent::AllEvents);
    // The events that have at least one action.
    unsigned allControlEvents() const;
    // Runs the actions of every event in the mask, as the control does when they happen.
    void sendActions(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool on);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool on);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool on);
    // The ControlState bits of the current state.
    unsigned state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

protected:
    // A person's tap on an enabled control: touch down, then touch up inside.
    bool handleTap(Point local, int taps) override;
    // Called when enabled, selected or highlighted changes (buttons show the state's title).
    virtual void stateDidChange() {}
    std::string describeContent() const override;
    // " [selected] [disabled]" style flags for describe().
    std::string stateFlags() const;

private:
    struct Entry {
        ActionId id;
        unsigned events;
        Action action;
    };
    std::vector<Entry> actions_;
    ActionId nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

} // namespace platform
