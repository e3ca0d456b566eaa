#pragma once

#include "platform/ui/View.h"

namespace platform {

class ScrollView;

// The scroll view's delegate; every operation is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    // The view that zooms; none means no zooming.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

// Watches a person's drags of a scroll view beside its delegate (pull-to-refresh views do).
class ScrollViewDragObserver {
public:
    virtual ~ScrollViewDragObserver() = default;
    // The person's finger moved the content to `offset` and is still down.
    virtual void scrollViewDragMoved(ScrollView& /*scrollView*/, Point /*offset*/) {}
    // The person let go of a drag while the content is at `pulled`, before it springs back within the
    // reachable offsets: above the minimum when it was pulled down past its top, beyond the maximum when
    // it was pulled up past its bottom.
    virtual void scrollViewDidEndDrag(ScrollView& scrollView, Point pulled) = 0;
};

enum class ScrollIndicatorStyle { Default, Black, White };

// The edge a person pulls the content past: the top (pull down, to refresh) or the bottom (pull up, for
// the next page).
enum class ScrollEdge { Top, Bottom };

// A view that shows a part of its content: the content offset is the bounds' origin. Zooming scales
// the delegate's zooming view (its transform), which lays itself at the content's origin and sets the
// content size to its scaled frame. Paging snaps offsets to whole pages. A person's scroll, swipe and
// pinch arrive through simulateScroll / simulateSwipe / simulatePinch, with the touch checks of View.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    std::string className() const override { return "ScrollView"; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Point contentOffset() const { return bounds().origin; }
    // Moves the visible part (no clamping, as on the platform) and tells the delegate it scrolled; an
    // animated move tells it the animation ended after the standard duration.
    void setContentOffset(Point offset, bool animated = false);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& e) { contentInset_ = e; }
    const EdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& e) { indicatorInsets_ = e; }
    // The offsets a drag can reach: from -inset to content size + inset - bounds size.
    Point minContentOffset() const;
    Point maxContentOffset() const;
    Rect visibleRect() const { return bounds(); }
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool on) { canCancelContentTouches_ = on; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double r) { decelerationRate_ = r; }
    ScrollIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollIndicatorStyle s) { indicatorStyle_ = s; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return false; }

    double zoomScale() const { return zoomScale_; }
    // Clamped to the minimum and maximum; scales the zooming view and tells the delegate.
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s);
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool on) { bouncesZoom_ = on; }
    // Zooms so that `rect` (in the zooming view's coordinates) fills the bounds, within the limits.
    void zoomToRect(const Rect& rect, bool animated);
    bool isZoomBouncing() const { return false; }

    // A person drags the content to `offset` and lets go: clamped to the reachable offsets (snapped
    // to a page when paging), with the delegate told of the drag, the scroll and the deceleration.
    // Refused (false) when the view cannot be touched or scrolling is off.
    bool simulateScroll(Point offset);
    // How far past an edge a person's pull drags the content.
    static constexpr double kPullDistance = 80;
    // A person drags the content `distance` points past the top or bottom edge and lets go: the delegate
    // is told of the drag and of the scroll to there, the drag ends while the content is past the edge
    // (drag observers hear of it then), then it springs back to the edge (as it then is: a refreshing
    // header may have moved it). Without bouncing the drag stops at the edge. Refused (false) when the
    // view cannot be touched or scrolling is off.
    bool simulatePull(ScrollEdge edge, double distance = kPullDistance);
    // The same pull in stages, to see what shows while the finger is down: beginPull puts it on the
    // content (refused, false, as simulatePull is), movePull drags the content `distance` points past the
    // edge (the delegate and the drag observers hear of each move), endPull lets go as simulatePull does.
    // movePull and endPull do nothing without a pull begun.
    bool beginPull(ScrollEdge edge);
    void movePull(double distance);
    void endPull();

    // Told of every drag's end, after the delegate; an observer that has gone is dropped.
    void addDragObserver(std::weak_ptr<ScrollViewDragObserver> observer);

    // The current page (paging horizontally: offset over width).
    int currentPage() const;

protected:
    // A swipe turns one page (or one screen) in its direction when scrolling is on.
    bool handleSwipe(SwipeDirection direction) override;
    // A pinch zooms by its scale when there is a zooming view.
    bool handlePinch(double scale) override;
    std::string describeContent() const override;
    // Applies a zoom scale to the zooming view and the content size.
    void applyZoom(double scale);

private:
    void tellDragObservers(Point pulled);
    // Where the content rests at the edge being pulled, as the offsets now reach.
    Point pullEdgeOffset() const;

    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<std::weak_ptr<ScrollViewDragObserver>> dragObservers_;
    Size contentSize_;
    EdgeInsets contentInset_, indicatorInsets_;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool directionalLock_ = false;
    bool scrollsToTop_ = true;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    double decelerationRate_ = 0.998;
    ScrollIndicatorStyle indicatorStyle_ = ScrollIndicatorStyle::Default;
    bool dragging_ = false;
    ScrollEdge pullEdge_ = ScrollEdge::Top;
    double zoomScale_ = 1;
    double minZoom_ = 1;
    double maxZoom_ = 1;
    bool bouncesZoom_ = true;
};

} // namespace platform
