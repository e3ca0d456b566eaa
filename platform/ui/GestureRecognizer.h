#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Directions of a swipe; a swipe recognizer takes a mask of them.
enum class SwipeDirection : unsigned { Right = 1u << 0, Left = 1u << 1, Up = 1u << 2, Down = 1u << 3 };

// The recognizer's delegate: every operation has the platform's default.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    // `touched` is the view the finger landed on (the hit view), not the recognizer's own view.
    virtual bool shouldReceiveTouch(GestureRecognizer&, View& /*touched*/) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
};

// A gesture recognizer attached to one view. Its actions run, in the order added, each time its state
// changes while it recognizes. The simulated touches of View (simulateTap, simulatePinch, ...) drive it.
// Thread rules: main thread only.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    virtual std::string className() const { return "GestureRecognizer"; }

    void addAction(Action action);
    void removeAllActions() { actions_.clear(); }

    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool on) { delaysTouchesBegan_ = on; }

    std::shared_ptr<View> view() const;
    View* viewPtr() const { return view_; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }

    // This recognizer recognizes only once `other` has failed on the same touch.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    std::vector<std::shared_ptr<GestureRecognizer>> failureRequirements() const;

    // Where the touch was, in `view`'s coordinates (the root's when null).
    Point locationInView(const View* view) const;

    // --- used by the simulated touches ---
    // Whether this recognizer takes the touch on `touched`: enabled, attached, and the delegate agrees.
    bool receives(View& touched);
    // Moves to `state`, recording where the touch is (root coordinates), and runs the actions.
    void transition(GestureState state, Point rootLocation);

private:
    friend class View;
    std::vector<Action> actions_;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    View* view_ = nullptr; // cleared by the view when it lets this go or is destroyed
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
    Point rootLocation_;
};

constexpr unsigned operator|(SwipeDirection a, SwipeDirection b) {
    return unsigned(a) | unsigned(b);
}
constexpr unsigned operator|(unsigned a, SwipeDirection b) {
    return a | unsigned(b);
}

} // namespace platform
