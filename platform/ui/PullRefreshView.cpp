#include "platform/ui/PullRefreshView.h"

#include "platform/core/Dispatch.h"

#include <algorithm>

namespace platform {

std::shared_ptr<PullRefreshView> PullRefreshView::attach(ScrollView& scrollView, Edge edge, Action action) {
    auto view = find(scrollView, edge);
    if (!view) {
        view = std::make_shared<PullRefreshView>(Key{}, edge);
        scrollView.addSubview(view);
        scrollView.addDragObserver(std::weak_ptr<ScrollViewDragObserver>(view));
    }
    view->action_ = std::move(action);
    view->setNeedsLayout();
    return view;
}

std::shared_ptr<PullRefreshView> PullRefreshView::find(const ScrollView& scrollView, Edge edge) {
    for (const auto& subview : scrollView.subviews())
        if (auto view = std::dynamic_pointer_cast<PullRefreshView>(subview); view && view->edge_ == edge)
            return view;
    return nullptr;
}

PullRefreshView::PullRefreshView(Key, Edge edge) : edge_(edge) {
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

void PullRefreshView::beginRefreshing() {
    if (state_ != State::Idle)
        return;
    state_ = State::Pending;
    if (isInWindow())
        startSoon();
}

void PullRefreshView::endRefreshing() {
    state_ = State::Idle;
    // The header that came into view when it started goes back above the top.
    auto scrollView = dynamic_cast<ScrollView*>(superviewPtr());
    if (edge_ != Edge::Top || !scrollView)
        return;
    Point offset = scrollView->contentOffset();
    if (offset.y < scrollView->minContentOffset().y) {
        offset.y = scrollView->minContentOffset().y;
        scrollView->setContentOffset(offset);
    }
}

void PullRefreshView::didMoveToWindow() {
    if (state_ == State::Pending)
        startSoon();
}

void PullRefreshView::startSoon() {
    MainQueue::async([weak = std::weak_ptr<View>(shared_from_this())] {
        auto self = std::static_pointer_cast<PullRefreshView>(weak.lock());
        // Taken out of the window meanwhile: it waits for the next time it is shown.
        if (self && self->state_ == State::Pending && self->isInWindow())
            self->start();
    });
}

void PullRefreshView::start() {
    auto keep = shared_from_this();
    state_ = State::Refreshing;
    // A header shows itself as it starts, whatever part of the list was shown: the list is at its top
    // when the new first page comes, not at an offset the new rows may not reach.
    if (auto scrollView = dynamic_cast<ScrollView*>(superviewPtr()); scrollView && edge_ == Edge::Top) {
        Point offset = scrollView->contentOffset();
        offset.y = scrollView->minContentOffset().y - kHeight;
        scrollView->setContentOffset(offset);
    }
    if (auto action = action_)
        action();
}

void PullRefreshView::scrollViewDidEndDrag(ScrollView& scrollView, Point pulled) {
    if (state_ != State::Idle || superviewPtr() != &scrollView || !scrollView.isInWindow())
        return;
    const bool far = edge_ == Edge::Top ? pulled.y <= scrollView.minContentOffset().y - kTriggerDistance
                                        : pulled.y >= scrollView.maxContentOffset().y + kTriggerDistance;
    if (far)
        start();
}

void PullRefreshView::layoutSubviews() {
    auto scrollView = dynamic_cast<ScrollView*>(superviewPtr());
    if (!scrollView)
        return;
    const double width = scrollView->bounds().width();
    // The footer sits below the content, or below the visible part when the content is shorter.
    const double y =
        edge_ == Edge::Top ? -kHeight : std::max(scrollView->contentSize().height, scrollView->bounds().height());
    setFrame({0, y, width, kHeight});
}

std::string PullRefreshView::describeContent() const {
    // Appended rather than added with operator+: GCC 12 warns falsely (-Warray-bounds) on that form.
    std::string text = edge_ == Edge::Top ? "header" : "footer";
    if (state_ == State::Pending) {
        text += ", waiting to refresh";
    } else if (state_ == State::Refreshing) {
        text += ", refreshing";
    }
    return text;
}

} // namespace platform
