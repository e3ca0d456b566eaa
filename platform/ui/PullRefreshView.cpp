#include "platform/ui/PullRefreshView.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace platform {

namespace {
constexpr Color kStatusColor = Color::fromRGB255(150, 150, 150);
}

std::shared_ptr<PullRefreshView> PullRefreshView::attach(ScrollView& scrollView, Edge edge, Action action) {
    auto view = find(scrollView, edge);
    if (!view) {
        view = std::make_shared<PullRefreshView>(Key{}, edge);
        view->addSubview(view->statusLabel_);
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

PullRefreshView::Texts PullRefreshView::defaultTexts(Edge edge) {
    if (edge == Edge::Top)
        return {"下拉可以刷新了", "松开马上刷新了", "正在帮你刷新中"};
    return {"上拉可以加载更多数据了", "松开马上加载更多数据了", "正在帮你加载中"};
}

PullRefreshView::PullRefreshView(Key, Edge edge)
    : edge_(edge), texts_(defaultTexts(edge)), statusLabel_(std::make_shared<Label>()) {
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    statusLabel_->setFont(Font::boldSystem(13));
    statusLabel_->setTextColor(kStatusColor);
    statusLabel_->setTextAlignment(TextAlignment::Center);
    statusLabel_->setBackgroundColor(Color::clear());
    statusLabel_->setText(texts_.pull);
}

void PullRefreshView::setTexts(Texts texts) {
    texts_ = std::move(texts);
    setState(state_);
}

void PullRefreshView::setState(State state) {
    state_ = state;
    switch (state_) {
    case State::Idle:
        statusLabel_->setText(texts_.pull);
        break;
    case State::Pulling:
        statusLabel_->setText(texts_.release);
        break;
    case State::Pending:
    case State::Refreshing:
        statusLabel_->setText(texts_.refreshing);
        break;
    }
}

void PullRefreshView::beginRefreshing() {
    if (state_ == State::Pending || state_ == State::Refreshing)
        return;
    setState(State::Pending);
    if (isInWindow())
        startSoon();
}

void PullRefreshView::endRefreshing() {
    setState(State::Idle);
    if (auto scrollView = dynamic_cast<ScrollView*>(superviewPtr()))
        giveBackRoom(*scrollView);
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
    setState(State::Refreshing);
    if (auto scrollView = dynamic_cast<ScrollView*>(superviewPtr()))
        keepInView(*scrollView);
    if (auto action = action_)
        action();
}

void PullRefreshView::keepInView(ScrollView& scrollView) {
    if (addedInset_ > 0)
        return;
    EdgeInsets inset = scrollView.contentInset();
    if (edge_ == Edge::Top) {
        addedInset_ = kHeight;
        inset.top += addedInset_;
        scrollView.setContentInset(inset);
        // A header shows itself as it starts, whatever part of the list was shown: the list is at its top
        // when the new first page comes, not at an offset the new rows may not reach.
        Point offset = scrollView.contentOffset();
        offset.y = scrollView.minContentOffset().y;
        scrollView.setContentOffset(offset);
        return;
    }
    // The footer sits at the bottom of the view under a short list: the room down to it counts too.
    addedInset_ = kHeight + std::max(0.0, scrollView.bounds().height() - scrollView.contentSize().height);
    inset.bottom += addedInset_;
    scrollView.setContentInset(inset);
}

void PullRefreshView::giveBackRoom(ScrollView& scrollView) {
    if (addedInset_ <= 0)
        return;
    EdgeInsets inset = scrollView.contentInset();
    (edge_ == Edge::Top ? inset.top : inset.bottom) -= addedInset_;
    addedInset_ = 0;
    scrollView.setContentInset(inset);
    // The content goes back within the offsets it can now reach (the top, for a header that was in view).
    Point offset = scrollView.contentOffset();
    if (offset.y < scrollView.minContentOffset().y) {
        offset.y = scrollView.minContentOffset().y;
        scrollView.setContentOffset(offset);
    } else if (edge_ == Edge::Bottom && offset.y > scrollView.maxContentOffset().y) {
        offset.y = scrollView.maxContentOffset().y;
        scrollView.setContentOffset(offset);
    }
}

bool PullRefreshView::pulledFar(const ScrollView& scrollView, Point offset) const {
    return edge_ == Edge::Top ? offset.y <= scrollView.minContentOffset().y - kTriggerDistance
                              : offset.y >= scrollView.maxContentOffset().y + kTriggerDistance;
}

void PullRefreshView::scrollViewDragMoved(ScrollView& scrollView, Point offset) {
    if ((state_ != State::Idle && state_ != State::Pulling) || superviewPtr() != &scrollView)
        return;
    setState(pulledFar(scrollView, offset) ? State::Pulling : State::Idle);
}

void PullRefreshView::scrollViewDidEndDrag(ScrollView& scrollView, Point pulled) {
    if ((state_ != State::Idle && state_ != State::Pulling) || superviewPtr() != &scrollView)
        return;
    if (scrollView.isInWindow() && pulledFar(scrollView, pulled))
        start();
    else
        setState(State::Idle);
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
    statusLabel_->setFrame({0, 0, width, kHeight});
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
