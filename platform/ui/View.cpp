#include "platform/ui/View.h"

#include "platform/ui/TableViewCell.h"

#include "platform/core/Context.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

namespace {

// UI state that belongs to the running app: the first responder and the last touch refusal.
struct UiTouchState {
    std::weak_ptr<View> firstResponder;
    std::string lastRefusal;
};

UiTouchState* touchState() {
    if (!Context::hasCurrent())
        return nullptr;
    return Context::current().shared<UiTouchState>().get();
}

void setRefusal(std::string text) {
    if (auto* s = touchState())
        s->lastRefusal = std::move(text);
}

// The chain of subview indices from the root down to `v`.
std::vector<std::size_t> pathFromRoot(const View& v) {
    std::vector<std::size_t> path;
    for (const View* cur = &v; const View* sup = cur->superviewPtr(); cur = sup) {
        auto& subs = sup->subviews();
        auto it = std::find_if(subs.begin(), subs.end(), [&](auto& s) { return s.get() == cur; });
        path.push_back(std::size_t(it - subs.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// True when `above` is drawn over `below` (later in drawing order, and not its ancestor).
bool drawnAbove(const View& above, const View& below) {
    if (below.isDescendantOf(&above))
        return false;
    if (above.isDescendantOf(&below))
        return true;
    auto a = pathFromRoot(above), b = pathFromRoot(below);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return false;
}

void collectBlockers(View& v, std::vector<View*>& out) {
    if (v.blocksTouchesBeneath())
        out.push_back(&v);
    for (auto& s : v.subviews())
        collectBlockers(*s, out);
}

} // namespace

View::View() = default;

View::View(const Rect& frame) {
    View::setFrame(frame);
}

View::~View() {
    // Subviews and recognizers may outlive us (someone else holds them): they lose their back pointer.
    for (auto& s : subviews_)
        s->superview_ = nullptr;
    for (auto& g : gestures_)
        g->view_ = nullptr;
}

// --- geometry ---

Rect View::frame() const {
    const double w = bounds_.width(), h = bounds_.height();
    if (transform_.isIdentity())
        return {center_.x - w / 2, center_.y - h / 2, w, h};
    // The bounding box of the transformed bounds around the centre.
    Point corners[] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto p : corners) {
        Point q = transform_.apply(p);
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {center_.x + x0, center_.y + y0, x1 - x0, y1 - y0};
}

void View::setFrame(const Rect& frame) {
    assertMainThread();
    Size oldSize = bounds_.size;
    Size size = frame.size;
    if (!transform_.isIdentity() && transform_.b == 0 && transform_.c == 0 && transform_.a != 0 && transform_.d != 0) {
        // A scaled view: its frame is its bounds scaled, so the bounds take the frame over the scale.
        size = {frame.width() / std::abs(transform_.a), frame.height() / std::abs(transform_.d)};
    }
    center_ = {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
    bounds_.size = size;
    if (oldSize != size)
        applySizeChange(oldSize);
}

void View::setBounds(const Rect& bounds) {
    assertMainThread();
    Size oldSize = bounds_.size;
    bounds_ = bounds;
    if (oldSize != bounds.size)
        applySizeChange(oldSize);
}

void View::setCenter(Point center) {
    assertMainThread();
    center_ = center;
}

void View::applySizeChange(Size oldSize) {
    if (autoresizesSubviews_)
        for (auto& s : subviews_)
            s->autoresize(oldSize, bounds_.size);
    setNeedsLayout();
    boundsSizeDidChange(oldSize);
}

void View::autoresize(Size oldSuper, Size newSuper) {
    if (autoresizingMask_ == Autoresizing::None)
        return;
    Rect f = frame();
    auto spread = [](double delta, double lead, double size, double trail, bool fl, bool fs, bool ft, double& outLead,
                     double& outSize) {
        double sum = (fl ? lead : 0) + (fs ? size : 0) + (ft ? trail : 0);
        int count = int(fl) + int(fs) + int(ft);
        outLead = lead;
        outSize = size;
        if (count == 0 || delta == 0)
            return;
        auto share = [&](double part) { return sum > 0 ? delta * part / sum : delta / count; };
        if (fl)
            outLead += share(lead);
        if (fs)
            outSize += share(size);
    };
    double x, w, y, h;
    spread(newSuper.width - oldSuper.width, f.x(), f.width(), oldSuper.width - f.maxX(),
           autoresizingMask_ & Autoresizing::FlexibleLeftMargin, autoresizingMask_ & Autoresizing::FlexibleWidth,
           autoresizingMask_ & Autoresizing::FlexibleRightMargin, x, w);
    spread(newSuper.height - oldSuper.height, f.y(), f.height(), oldSuper.height - f.maxY(),
           autoresizingMask_ & Autoresizing::FlexibleTopMargin, autoresizingMask_ & Autoresizing::FlexibleHeight,
           autoresizingMask_ & Autoresizing::FlexibleBottomMargin, y, h);
    setFrame({x, y, std::max(0.0, w), std::max(0.0, h)});
}

Color View::effectiveTintColor() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_)
            return *v->tintColor_;
    return Color::fromRGB255(0, 122, 255); // the platform's default tint
}

// --- hierarchy ---

void View::attach(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this || isDescendantOf(view.get()))
        return; // a view cannot contain itself or an ancestor
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t old = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        if (index > old)
            --index;
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(std::min(index, subviews_.size())), view);
        return;
    }
    view->willMoveToSuperview(this);
    view->detachFromSuperview();
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(std::min(index, subviews_.size())), view);
    view->superview_ = this;
    view->setNeedsLayout();
    view->didMoveToSuperview();
    didAddSubview(view.get());
    if (view->superview_ == this && isInWindow())
        view->tellMovedToWindow();
}

void View::tellMovedToWindow() {
    auto self = shared_from_this(); // the hook may take the view out
    didMoveToWindow();
    // A copy: a hook may change the subviews.
    const auto subviews = subviews_;
    for (const auto& subview : subviews)
        if (subview->superview_ == this)
            subview->tellMovedToWindow();
}

void View::addSubview(std::shared_ptr<View> view) {
    assertMainThread();
    attach(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    assertMainThread();
    attach(std::move(view), index);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    assertMainThread();
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
    attach(std::move(view), it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    assertMainThread();
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
    attach(std::move(view), it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()) + 1);
}

void View::detachFromSuperview() {
    View* sup = superview_;
    if (!sup)
        return;
    auto self = weak_from_this().lock(); // keep alive until the hooks have run
    loseSuperview();
    auto& subs = sup->subviews_;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [&](auto& s) { return s.get() == this; }), subs.end());
}

void View::loseSuperview() {
    // The first responder leaves the screen with its view: it ends editing.
    if (auto* s = touchState())
        if (auto fr = s->firstResponder.lock(); fr && fr->isDescendantOf(this)) {
            fr->resignFirstResponder();
            if (s->firstResponder.lock() == fr)
                s->firstResponder.reset();
        }
    superview_->willRemoveSubview(this);
    superview_ = nullptr;
}

void View::removeFromSuperview() {
    assertMainThread();
    if (!superview_)
        return;
    auto self = weak_from_this().lock();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
}

void View::removeAllSubviews() {
    removeSubviews(subviews_);
}

void View::removeSubviews(const std::vector<std::shared_ptr<View>>& views) {
    assertMainThread();
    std::vector<std::shared_ptr<View>> leaving;
    for (const auto& view : std::vector<std::shared_ptr<View>>(views)) {
        if (!view || view->superview_ != this)
            continue;
        view->willMoveToSuperview(nullptr);
        if (view->superview_ != this)
            continue; // its hook moved it
        view->loseSuperview();
        leaving.push_back(view);
    }
    if (leaving.empty())
        return;
    // One pass over the subviews for them all: only the views just let go have lost their back pointer.
    std::erase_if(subviews_, [&](const auto& s) { return s->superview_ != this; });
    for (const auto& view : leaving)
        view->didMoveToSuperview();
}

void View::bringSubviewToFront(const View* view) {
    assertMainThread();
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    if (it == subviews_.end())
        return;
    auto v = *it;
    subviews_.erase(it);
    subviews_.push_back(std::move(v));
}

void View::sendSubviewToBack(const View* view) {
    assertMainThread();
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    if (it == subviews_.end())
        return;
    auto v = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), std::move(v));
}

bool View::isDescendantOf(const View* ancestor) const {
    if (!ancestor)
        return false;
    for (const View* v = this; v; v = v->superview_)
        if (v == ancestor)
            return true;
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag)
        return shared_from_this();
    for (auto& s : subviews_)
        if (auto found = s->viewWithTag(tag))
            return found;
    return nullptr;
}

std::shared_ptr<View> View::rootView() {
    auto v = shared_from_this();
    while (auto sup = v->superview())
        v = sup;
    return v;
}

bool View::isInWindow() const {
    const View* v = this;
    while (v->superview_)
        v = v->superview_;
    return dynamic_cast<const Window*>(v) != nullptr;
}

std::shared_ptr<ViewController> View::enclosingViewController() const {
    for (const View* v = this; v; v = v->superview_)
        if (auto c = v->viewController_.lock())
            return c;
    return nullptr;
}

// --- layout ---

void View::layoutIfNeeded() {
    auto self = shared_from_this(); // layoutSubviews may take this view out of its superview
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    auto subs = subviews_;
    for (auto& s : subs)
        s->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const {
    return bounds_.size;
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame({f.x(), f.y(), s.width, s.height});
}

// --- coordinates ---

namespace {

// A point in `v`'s coordinates into its superview's, and back.
Point toSuper(const View& v, Point p) {
    const Rect& b = v.bounds();
    Point d{p.x - (b.x() + b.width() / 2), p.y - (b.y() + b.height() / 2)};
    Point q = v.transform().apply(d);
    return {v.center().x + q.x, v.center().y + q.y};
}

Point fromSuper(const View& v, Point p) {
    const AffineTransform& t = v.transform();
    Point d{p.x - v.center().x - t.tx, p.y - v.center().y - t.ty};
    double det = t.a * t.d - t.b * t.c;
    Point q = d;
    if (det != 0)
        q = {(t.d * d.x - t.c * d.y) / det, (-t.b * d.x + t.a * d.y) / det};
    const Rect& b = v.bounds();
    return {q.x + b.x() + b.width() / 2, q.y + b.y() + b.height() / 2};
}

Point toRoot(const View& v, Point p) {
    for (const View* cur = &v; cur->superviewPtr(); cur = cur->superviewPtr())
        p = toSuper(*cur, p);
    return p;
}

Point fromRoot(const View& v, Point p) {
    std::vector<const View*> chain;
    for (const View* cur = &v; cur->superviewPtr(); cur = cur->superviewPtr())
        chain.push_back(cur);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = fromSuper(**it, p);
    return p;
}

} // namespace

Point View::convertPointTo(Point p, const View* view) const {
    Point r = toRoot(*this, p);
    return view ? fromRoot(*view, r) : r;
}

Point View::convertPointFrom(Point p, const View* view) const {
    Point r = view ? toRoot(*view, p) : p;
    return fromRoot(*this, r);
}

Rect View::convertRectTo(const Rect& r, const View* view) const {
    Point a = convertPointTo(r.origin, view);
    Point b = convertPointTo({r.maxX(), r.maxY()}, view);
    return Rect{a, Size{b.x - a.x, b.y - a.y}}.standardized();
}

Rect View::convertRectFrom(const Rect& r, const View* view) const {
    Point a = convertPointFrom(r.origin, view);
    Point b = convertPointFrom({r.maxX(), r.maxY()}, view);
    return Rect{a, Size{b.x - a.x, b.y - a.y}}.standardized();
}

// --- touches ---

bool View::acceptsTouches() const {
    return !hidden_ && alpha_ >= 0.01 && userInteractionEnabled_;
}

bool View::isVisibleInTree() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->hidden_ || v->alpha_ < 0.01)
            return false;
    return true;
}

bool View::pointInside(Point p) const {
    return bounds_.contains(p);
}

std::shared_ptr<View> View::hitTest(Point p) {
    if (!acceptsTouches() || !pointInside(p))
        return nullptr;
    auto subs = subviews_;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        Point local = fromSuper(**it, p);
        if (auto hit = (*it)->hitTest(local))
            return hit;
    }
    return shared_from_this();
}

const std::string& View::lastTouchRefusal() {
    static const std::string none;
    auto* s = touchState();
    return s ? s->lastRefusal : none;
}

namespace {

// The touched view for a simulated touch on `v`, or null with the refusal recorded.
std::shared_ptr<View> touchTarget(View& v, Point local, Point& rootPoint) {
    auto root = v.rootView();
    root->layoutIfNeeded();
    for (View* cur = &v; cur; cur = cur->superviewPtr()) {
        if (cur->isHidden()) {
            setRefusal(fmt::format("{} is hidden", cur->describe()));
            return nullptr;
        }
        if (cur->alpha() < 0.01) {
            setRefusal(fmt::format("{} is transparent", cur->describe()));
            return nullptr;
        }
        if (cur != &v && !cur->isUserInteractionEnabled()) {
            setRefusal(fmt::format("{} has interaction off", cur->describe()));
            return nullptr;
        }
    }
    rootPoint = v.convertPointTo(local, nullptr);
    std::vector<View*> blockers;
    collectBlockers(*root, blockers);
    for (View* b : blockers) {
        if (!b->isVisibleInTree() || !drawnAbove(*b, v))
            continue;
        if (b->frameInRoot().contains(rootPoint)) {
            setRefusal(fmt::format("{} is covered by {}", v.describe(), b->describe()));
            return nullptr;
        }
    }
    // A view with interaction off lets the touch fall through to its superview.
    std::shared_ptr<View> target = v.shared_from_this();
    while (target && !target->isUserInteractionEnabled())
        target = target->superview();
    if (!target)
        setRefusal(fmt::format("{} takes no touches", v.describe()));
    return target;
}

// Whether `r` would recognize this touch now (ignoring what it must wait for).
using Matcher = std::function<bool(GestureRecognizer&)>;

bool wouldRecognize(GestureRecognizer& r, View& touched, const Matcher& matches) {
    return matches(r) && r.receives(touched);
}

// The first recognizer on `v` that recognizes, honouring "requires another to fail".
std::shared_ptr<GestureRecognizer> recognizerOn(View& v, View& touched, const Matcher& matches) {
    auto recognizers = v.gestureRecognizers();
    for (auto& r : recognizers) {
        if (!wouldRecognize(*r, touched, matches))
            continue;
        bool blocked = false;
        for (auto& other : r->failureRequirements())
            if (wouldRecognize(*other, touched, matches))
                blocked = true;
        if (!blocked)
            return r;
    }
    return nullptr;
}

// Delivers a simulated gesture: going up from the touched view, the first recognizer that recognizes
// fires; a control takes the touch before its ancestors' recognizers; plain touch handling (cells)
// only gets the touch when no recognizer took it, or one that does not cancel touches in the view.
bool deliver(View& origin, Point local, const Matcher& matches,
             const std::function<void(GestureRecognizer&, Point)>& fire,
             const std::function<bool(View&, Point)>& builtIn) {
    Point rootPoint;
    auto target = touchTarget(origin, local, rootPoint);
    if (!target)
        return false;
    auto localIn = [&](View& v) { return v.convertPointFrom(rootPoint, nullptr); };
    for (auto v = target; v; v = v->superview()) {
        if (auto r = recognizerOn(*v, *target, matches)) {
            fire(*r, rootPoint);
            if (!r->cancelsTouchesInView())
                for (auto u = target; u && u != v; u = u->superview())
                    if (builtIn(*u, localIn(*u)))
                        break;
            setRefusal({});
            return true;
        }
        if (auto* control = dynamic_cast<Control*>(v.get())) {
            // A table cell inside the control takes its own touch first (a table on a clear control).
            for (auto u = target; u && u != v; u = u->superview())
                if (dynamic_cast<TableViewCell*>(u.get()) && builtIn(*u, localIn(*u))) {
                    setRefusal({});
                    return true;
                }
            if (!control->isEnabled()) {
                setRefusal(fmt::format("{} is disabled", control->describe()));
                return false;
            }
            if (builtIn(*v, localIn(*v))) {
                setRefusal({});
                return true;
            }
        }
    }
    for (auto v = target; v; v = v->superview()) {
        if (builtIn(*v, localIn(*v))) {
            setRefusal({});
            return true;
        }
    }
    setRefusal(fmt::format("nothing took the touch on {}", origin.describe()));
    return false;
}

} // namespace

bool View::isTouchable() {
    auto self = shared_from_this();
    Point rootPoint;
    if (!touchTarget(*this, bounds_.center(), rootPoint))
        return false;
    setRefusal({}); // no earlier refusal is taken for this touch's
    return true;
}

bool View::simulateTap(int taps) {
    return simulateTapAt(bounds_.center(), taps);
}

bool View::simulateTapAt(Point local, int taps) {
    auto self = shared_from_this();
    return deliver(
        *this, local,
        [taps](GestureRecognizer& r) {
            auto* tap = dynamic_cast<TapGestureRecognizer*>(&r);
            return tap && tap->numberOfTapsRequired() == taps;
        },
        [](GestureRecognizer& r, Point p) { r.transition(GestureState::Ended, p); },
        [taps](View& v, Point p) { return v.handleTap(p, taps); });
}

bool View::simulateLongPress() {
    auto self = shared_from_this();
    return deliver(
        *this, bounds_.center(),
        [](GestureRecognizer& r) { return dynamic_cast<LongPressGestureRecognizer*>(&r) != nullptr; },
        [](GestureRecognizer& r, Point p) {
            r.transition(GestureState::Began, p);
            r.transition(GestureState::Ended, p);
        },
        [](View& v, Point p) { return v.handleLongPress(p); });
}

bool View::simulatePinch(double scale) {
    auto self = shared_from_this();
    return deliver(
        *this, bounds_.center(),
        [](GestureRecognizer& r) { return dynamic_cast<PinchGestureRecognizer*>(&r) != nullptr; },
        [scale](GestureRecognizer& r, Point p) {
            auto& pinch = static_cast<PinchGestureRecognizer&>(r);
            pinch.setScale(1);
            pinch.transition(GestureState::Began, p);
            pinch.setScale(scale);
            pinch.transition(GestureState::Changed, p);
            pinch.transition(GestureState::Ended, p);
        },
        [scale](View& v, Point) { return v.handlePinch(scale); });
}

bool View::simulateSwipe(SwipeDirection direction) {
    auto self = shared_from_this();
    return deliver(
        *this, bounds_.center(),
        [direction](GestureRecognizer& r) {
            auto* swipe = dynamic_cast<SwipeGestureRecognizer*>(&r);
            return swipe && swipe->accepts(direction);
        },
        [](GestureRecognizer& r, Point p) { r.transition(GestureState::Ended, p); },
        [direction](View& v, Point) { return v.handleSwipe(direction); });
}

// --- gestures ---

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    assertMainThread();
    if (!recognizer)
        return;
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    gestures_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    assertMainThread();
    auto it = std::find_if(gestures_.begin(), gestures_.end(), [&](auto& g) { return g.get() == recognizer; });
    if (it == gestures_.end())
        return;
    (*it)->view_ = nullptr;
    gestures_.erase(it);
}

// --- first responder ---

bool View::becomeFirstResponder() {
    auto* s = touchState();
    if (!s || !canBecomeFirstResponder())
        return false;
    auto current = s->firstResponder.lock();
    if (current.get() == this)
        return true;
    if (current && !current->resignFirstResponder())
        return false;
    s->firstResponder = weak_from_this();
    return true;
}

bool View::resignFirstResponder() {
    auto* s = touchState();
    if (s && s->firstResponder.lock().get() == this)
        s->firstResponder.reset();
    return true;
}

bool View::isFirstResponder() const {
    auto* s = touchState();
    return s && s->firstResponder.lock().get() == this;
}

bool View::endEditing(bool /*force*/) {
    auto current = currentFirstResponder();
    if (!current || !current->isDescendantOf(this))
        return false;
    return current->resignFirstResponder();
}

std::shared_ptr<View> View::currentFirstResponder() {
    auto* s = touchState();
    return s ? s->firstResponder.lock() : nullptr;
}

// --- description ---

std::string View::describe() const {
    std::string out = className();
    std::string content = describeContent();
    if (!content.empty())
        out += " " + content;
    if (tag_ != 0)
        out += fmt::format(" tag={}", tag_);
    if (auto turned = formatTransform(transform_); !turned.empty())
        out += " " + turned;
    return out;
}

void View::dumpInto(std::string& out, int depth, bool visibleOnly) const {
    if (visibleOnly && (hidden_ || alpha_ < 0.01))
        return;
    out.append(std::size_t(depth) * 2, ' ');
    out += describe();
    out += " " + formatRect(frame());
    if (!visibleOnly && hidden_)
        out += " hidden";
    out += "\n";
    for (auto& s : subviews_)
        s->dumpInto(out, depth + 1, visibleOnly);
}

std::string View::dumpTree(bool visibleOnly) const {
    std::string out;
    dumpInto(out, 0, visibleOnly);
    return out;
}

} // namespace platform
