#pragma once

#include "platform/core/MainThread.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GestureRecognizer;
class ViewController;
enum class SwipeDirection : unsigned; // defined in GestureRecognizer.h

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Bits of View::autoresizingMask, applied when the superview's bounds change size.
namespace Autoresizing {
enum : unsigned {
    None = 0,
    FlexibleLeftMargin = 1u << 0,
    FlexibleWidth = 1u << 1,
    FlexibleRightMargin = 1u << 2,
    FlexibleTopMargin = 1u << 3,
    FlexibleHeight = 1u << 4,
    FlexibleBottomMargin = 1u << 5,
};
} // namespace Autoresizing

// The view's layer properties a screen sets (corners, border, shadow); kept as data. Clipping is
// View::clipsToBounds (the layer's masksToBounds is the same switch).
struct Layer {
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    Color shadowColor = Color::black();
    double shadowOpacity = 0;
    Size shadowOffset{0, -3};
    double shadowRadius = 3;
};

// A rectangle on screen that keeps everything set on it as data, so tests and the command-line driver
// can read the screen. Views are always made with std::make_shared. A view owns its subviews; the
// superview is a back pointer that the superview clears when it lets the view go or is destroyed, so a
// subclass may build and add its subviews in its constructor. The owning controller is a weak reference.
//
// Layout: setFrame()/setBounds() apply autoresizing to the subviews at once and mark the view as needing
// layout; layoutIfNeeded() runs layoutSubviews() over the marked part of the tree. The window and the
// touch entry points call layoutIfNeeded() on the root before reading or touching the screen.
//
// Thread rules: main thread only, like every view; the mutators assert it in debug builds.
class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // --- geometry (points, in the superview's coordinates) ---
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    const Rect& bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& t) {
        assertMainThread();
        transform_ = t;
    }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) {
        assertMainThread();
        autoresizingMask_ = mask;
    }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    // --- appearance ---
    int tag() const { return tag_; }
    void setTag(int tag) {
        assertMainThread();
        tag_ = tag;
    }
    const Color& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& c) {
        assertMainThread();
        backgroundColor_ = c;
    }
    // Unset means "inherited from the superview", as on the platform.
    std::optional<Color> tintColor() const { return tintColor_; }
    Color effectiveTintColor() const;
    void setTintColor(std::optional<Color> c) {
        assertMainThread();
        tintColor_ = c;
    }
    double alpha() const { return alpha_; }
    void setAlpha(double a) {
        assertMainThread();
        alpha_ = std::clamp(a, 0.0, 1.0);
    }
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool h) {
        assertMainThread();
        hidden_ = h;
    }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) {
        assertMainThread();
        userInteractionEnabled_ = on;
    }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool on) {
        assertMainThread();
        clipsToBounds_ = on;
    }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool on) { opaque_ = on; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m) {
        assertMainThread();
        contentMode_ = m;
    }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }
    // Drawing is not done headless; kept so ported code can call it.
    void setNeedsDisplay() {}

    // --- hierarchy ---
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Empty while the superview is still being constructed.
    std::shared_ptr<View> superview() const { return superview_ ? superview_->weak_from_this().lock() : nullptr; }
    View* superviewPtr() const { return superview_; }
    // Adds on top; a view that already has a superview is moved (to the top when it is already here).
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void removeAllSubviews();
    // Takes those of `views` that are subviews here out, each told as removeFromSuperview() tells it, in
    // one pass over the subviews however many go (a table letting go of a header per section).
    void removeSubviews(const std::vector<std::shared_ptr<View>>& views);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    // True for the view itself too.
    bool isDescendantOf(const View* ancestor) const;
    // Depth-first, the view itself first, as the platform searches.
    std::shared_ptr<View> viewWithTag(int tag);
    // The topmost ancestor (the window when the view is on screen).
    std::shared_ptr<View> rootView();
    // The view's topmost ancestor is a window.
    bool isInWindow() const;
    // Every descendant (not the view itself) of type T, in drawing order, back to front.
    template <class T> std::vector<std::shared_ptr<T>> descendantsOfType() {
        std::vector<std::shared_ptr<T>> out;
        collectDescendants<T>(out);
        return out;
    }

    // The controller whose root view this is (set by ViewController), or empty.
    std::shared_ptr<ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(std::weak_ptr<ViewController> controller) { viewController_ = std::move(controller); }
    // This view's controller, else the nearest ancestor's.
    std::shared_ptr<ViewController> enclosingViewController() const;

    // --- layout ---
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    // Runs layoutSubviews() here when marked, then goes down the tree.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // The size that fits its content within `size`; a plain view keeps its own size.
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // --- coordinates (a null view means the root's coordinates) ---
    Point convertPointTo(Point p, const View* view) const;
    Point convertPointFrom(Point p, const View* view) const;
    Rect convertRectTo(const Rect& r, const View* view) const;
    Rect convertRectFrom(const Rect& r, const View* view) const;
    // The frame in the root's coordinates.
    Rect frameInRoot() const { return convertRectTo(bounds_, nullptr); }

    // --- touches ---
    // Hidden, nearly transparent (alpha < 0.01) or interaction-off views take no touches, nor do their
    // subviews.
    bool acceptsTouches() const;
    // This view and every ancestor are shown (not hidden, alpha >= 0.01).
    bool isVisibleInTree() const;
    virtual bool pointInside(Point p) const;
    // The deepest view under `p` (in this view's coordinates) that takes touches, front to back.
    virtual std::shared_ptr<View> hitTest(Point p);
    // True for a view that swallows every touch on what lies beneath it while shown (the HUD).
    virtual bool blocksTouchesBeneath() const { return false; }

    // A person's tap on this view (its centre, or a point in its coordinates). Refused (false) when the
    // view or an ancestor is hidden, transparent or has interaction off, or when a shown touch-blocking
    // view (a HUD) above it covers the point. A view with interaction off passes the tap to its
    // superview, as a touch falls through it on the phone. Going up from the touched view, the first
    // view with a matching tap recognizer fires it, except that an enabled control on the way takes
    // the tap first (a disabled one refuses it). With no recognizer (or one that does not cancel
    // touches in the view), the first view that handles taps itself (cells) takes it. Returns whether
    // something took the tap.
    bool simulateTap(int taps = 1);
    bool simulateTapAt(Point local, int taps = 1);
    // Same checks, for the other gestures: the first matching recognizer up the chain fires.
    bool simulateLongPress();
    bool simulatePinch(double scale);
    bool simulateSwipe(SwipeDirection direction);
    // Why the last simulated touch on any view was refused, for test messages ("" when it was taken).
    static const std::string& lastTouchRefusal();
    // Whether a person could touch this view now: the checks of simulateTap, with nothing delivered.
    // Scrolling, typing and turning a picker's wheel use it before they act.
    bool isTouchable();

    // --- gestures ---
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // --- first responder (one per running app) ---
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns the first responder when it is this view or inside it.
    bool endEditing(bool force = true);
    static std::shared_ptr<View> currentFirstResponder();

    // --- description, for the screen dump and finding views by what they show ---
    virtual std::string className() const { return "View"; }
    // One line: the class name, then what the view shows and its notable state. Never a secret.
    virtual std::string describe() const;
    // The text a person reads on this view ("" for none): a label's text, a button's current title,
    // a field's shown text or placeholder (dots for a secure field).
    virtual std::string displayedText() const { return {}; }
    // The visible tree, one view a line, indented two spaces a level, with frames.
    std::string dumpTree(bool visibleOnly = true) const;

protected:
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    // The view has just come into a window: it, or an ancestor, was added to a view inside one. Told to
    // every view of the added tree, parents first.
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}
    // A tap reached this view (see simulateTap for the order); return true when it took it.
    virtual bool handleTap(Point /*local*/, int /*taps*/) { return false; }
    // The view's own handling of the other gestures (a scroll view zooms and pages with them).
    virtual bool handleLongPress(Point /*local*/) { return false; }
    virtual bool handlePinch(double /*scale*/) { return false; }
    virtual bool handleSwipe(SwipeDirection /*direction*/) { return false; }
    // Called after the bounds size changed (after autoresizing the subviews).
    virtual void boundsSizeDidChange(Size /*oldSize*/) {}
    // Text for describe() after the class name ("" for nothing).
    virtual std::string describeContent() const { return {}; }

private:
    template <class T> void collectDescendants(std::vector<std::shared_ptr<T>>& out) {
        for (auto& v : subviews_) {
            if (auto t = std::dynamic_pointer_cast<T>(v))
                out.push_back(t);
            v->collectDescendants<T>(out);
        }
    }
    void detachFromSuperview();
    // The part of leaving the superview before the subview list is changed: the first responder inside
    // resigns, the superview is told, the back pointer goes.
    void loseSuperview();
    void tellMovedToWindow();
    void attach(std::shared_ptr<View> view, std::size_t index);
    void applySizeChange(Size oldSize);
    void autoresize(Size oldSuper, Size newSuper);
    void dumpInto(std::string& out, int depth, bool visibleOnly) const;

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    unsigned autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    int tag_ = 0;
    Color backgroundColor_ = Color::clear();
    std::optional<Color> tintColor_;
    double alpha_ = 1;
    bool hidden_ = false;
    bool userInteractionEnabled_ = true;
    bool clipsToBounds_ = false;
    bool opaque_ = true;
    bool exclusiveTouch_ = false;
    bool needsLayout_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    Layer layer_;
    std::vector<std::shared_ptr<View>> subviews_;
    View* superview_ = nullptr;
    std::weak_ptr<ViewController> viewController_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
};

} // namespace platform
