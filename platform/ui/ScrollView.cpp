#include "platform/ui/ScrollView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace platform {

ScrollView::ScrollView() {
    setClipsToBounds(true);
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    auto self = shared_from_this();
    Rect b = bounds();
    if (b.origin != offset) {
        b.origin = offset;
        setBounds(b);
        if (auto d = delegate())
            d->scrollViewDidScroll(*this);
    }
    if (animated) {
        std::weak_ptr<View> weak = self;
        Animation::after(Animation::standardDuration, [weak] {
            if (auto v = std::static_pointer_cast<ScrollView>(weak.lock()))
                if (auto d = v->delegate())
                    d->scrollViewDidEndScrollingAnimation(*v);
        });
    }
}

Point ScrollView::minContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maxContentOffset() const {
    Point lo = minContentOffset();
    return {std::max(lo.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect b = bounds();
    Point o = b.origin;
    if (rect.minX() < b.minX())
        o.x = rect.minX();
    else if (rect.maxX() > b.maxX())
        o.x = rect.maxX() - b.width();
    if (rect.minY() < b.minY())
        o.y = rect.minY();
    else if (rect.maxY() > b.maxY())
        o.y = rect.maxY() - b.height();
    Point lo = minContentOffset(), hi = maxContentOffset();
    o = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    setContentOffset(o, animated);
}

void ScrollView::setMinimumZoomScale(double s) {
    if (s > 0)
        minZoom_ = s;
}

void ScrollView::setMaximumZoomScale(double s) {
    if (s > 0)
        maxZoom_ = s;
}

void ScrollView::applyZoom(double scale) {
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    zoomScale_ = scale;
    if (!view)
        return;
    view->setTransform(AffineTransform::scale(scale, scale));
    // The zoomed view sits at the content's origin; the content is its scaled frame.
    Rect f = view->frame();
    view->setCenter({f.width() / 2, f.height() / 2});
    contentSize_ = f.size;
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto self = shared_from_this();
    double lo = std::min(minZoom_, maxZoom_), hi = std::max(minZoom_, maxZoom_);
    scale = std::clamp(scale, lo, hi);
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return; // nothing zooms
    applyZoom(scale);
    // Keep the offset reachable after the content shrank.
    Point o = contentOffset(), mn = minContentOffset(), mx = maxContentOffset();
    Point clamped{std::clamp(o.x, mn.x, mx.x), std::clamp(o.y, mn.y, mx.y)};
    if (clamped != o) {
        Rect b = bounds();
        b.origin = clamped;
        setBounds(b);
    }
    d->scrollViewDidZoom(*this);
    if (animated) {
        std::weak_ptr<View> weak = self;
        std::weak_ptr<View> weakView = view;
        Animation::after(Animation::standardDuration, [weak, weakView] {
            auto v = std::static_pointer_cast<ScrollView>(weak.lock());
            auto zv = weakView.lock();
            if (!v)
                return;
            if (auto del = v->delegate())
                del->scrollViewDidEndZooming(*v, zv.get(), v->zoomScale());
        });
    }
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    if (rect.isEmpty())
        return;
    double s = std::min(bounds().width() / rect.width(), bounds().height() / rect.height());
    setZoomScale(s, animated);
    double z = zoomScale_;
    Point o{rect.x() * z, rect.y() * z};
    Point lo = minContentOffset(), hi = maxContentOffset();
    setContentOffset({std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)}, false);
}

bool ScrollView::simulateScroll(Point offset) {
    auto self = shared_from_this();
    if (!isTouchable() || !scrollEnabled_)
        return false;
    Point lo = minContentOffset(), hi = maxContentOffset();
    Point o{std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
    if (pagingEnabled_) {
        double w = bounds().width(), h = bounds().height();
        if (w > 0)
            o.x = std::clamp(std::round(o.x / w) * w, lo.x, hi.x);
        if (h > 0)
            o.y = std::clamp(std::round(o.y / h) * h, lo.y, hi.y);
    }
    dragging_ = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
    setContentOffset(o, false);
    dragging_ = false;
    if (auto d = delegate()) {
        d->scrollViewDidEndDragging(*this, true);
        d->scrollViewWillBeginDecelerating(*this);
        d->scrollViewDidEndDecelerating(*this);
    }
    return true;
}

bool ScrollView::simulatePull(ScrollEdge edge, double distance) {
    auto self = shared_from_this();
    if (!beginPull(edge))
        return false;
    movePull(distance);
    endPull();
    return true;
}

Point ScrollView::pullEdgeOffset() const {
    Point o = contentOffset();
    o.y = pullEdge_ == ScrollEdge::Top ? minContentOffset().y : maxContentOffset().y;
    return o;
}

bool ScrollView::beginPull(ScrollEdge edge) {
    auto self = shared_from_this();
    if (dragging_ || !isTouchable() || !scrollEnabled_)
        return false;
    pullEdge_ = edge;
    dragging_ = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
    return true;
}

void ScrollView::movePull(double distance) {
    auto self = shared_from_this();
    if (!dragging_)
        return;
    // Without bouncing the drag stops at the edge.
    const double past = bounces_ ? std::max(distance, 0.0) : 0;
    Point pulled = pullEdgeOffset();
    pulled.y += pullEdge_ == ScrollEdge::Top ? -past : past;
    setContentOffset(pulled, false);
    std::erase_if(dragObservers_, [](const auto& weak) { return weak.expired(); });
    const auto observers = dragObservers_;
    for (const auto& weak : observers)
        if (auto observer = weak.lock())
            observer->scrollViewDragMoved(*this, pulled);
}

void ScrollView::endPull() {
    auto self = shared_from_this();
    if (!dragging_)
        return;
    const Point pulled = contentOffset();
    const Point edge = pullEdgeOffset();
    const bool past = pullEdge_ == ScrollEdge::Top ? pulled.y < edge.y : pulled.y > edge.y;
    dragging_ = false;
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, past);
    tellDragObservers(pulled);
    if (past) {
        if (auto d = delegate())
            d->scrollViewWillBeginDecelerating(*this);
        // Back to the edge as it now is: a refreshing control keeps itself in view.
        setContentOffset(pullEdgeOffset(), false);
        if (auto d = delegate())
            d->scrollViewDidEndDecelerating(*this);
    }
}

void ScrollView::addDragObserver(std::weak_ptr<ScrollViewDragObserver> observer) {
    dragObservers_.push_back(std::move(observer));
}

void ScrollView::tellDragObservers(Point pulled) {
    std::erase_if(dragObservers_, [](const auto& weak) { return weak.expired(); });
    // A copy: an observer's action may add observers or take this view away.
    const auto observers = dragObservers_;
    for (const auto& weak : observers)
        if (auto observer = weak.lock())
            observer->scrollViewDidEndDrag(*this, pulled);
}

int ScrollView::currentPage() const {
    double w = bounds().width();
    return w > 0 ? int(std::lround(contentOffset().x / w)) : 0;
}

bool ScrollView::handleSwipe(SwipeDirection direction) {
    if (!scrollEnabled_)
        return false;
    Point o = contentOffset();
    double w = bounds().width(), h = bounds().height();
    switch (direction) {
    case SwipeDirection::Left: // the finger moves left: the content moves on to the next page
        o.x += w;
        break;
    case SwipeDirection::Right:
        o.x -= w;
        break;
    case SwipeDirection::Up:
        o.y += h;
        break;
    case SwipeDirection::Down:
        o.y -= h;
        break;
    }
    return simulateScroll(o);
}

bool ScrollView::handlePinch(double scale) {
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view || minZoom_ == maxZoom_)
        return false;
    auto self = shared_from_this();
    d->scrollViewWillBeginZooming(*this, view.get());
    // The pinch may overshoot while the fingers move; it settles within the limits.
    setZoomScale(zoomScale_ * scale, false);
    if (auto del = delegate())
        del->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
    return true;
}

std::string ScrollView::describeContent() const {
    std::string out;
    Point o = contentOffset();
    if (o.x != 0 || o.y != 0)
        out = fmt::format("offset=({},{})", formatNumber(o.x), formatNumber(o.y));
    if (zoomScale_ != 1)
        out += fmt::format("{}zoom={}", out.empty() ? "" : " ", formatNumber(zoomScale_));
    return out;
}

} // namespace platform
