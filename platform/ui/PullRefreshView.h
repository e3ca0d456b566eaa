#pragma once

#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// A pull-to-refresh header (on a scroll view's top edge) or footer (on its bottom edge). A person who
// pulls the content past that edge by at least kTriggerDistance and lets go starts a refresh, which runs
// the action; the owner ends it (endRefreshing) when it is done. While it refreshes, further pulls do
// nothing. beginRefreshing() starts a refresh from code: at once (on the main queue) when the scroll view
// is in a window, otherwise as soon as it comes into one, so a list refreshes when it is first shown.
// A header that starts scrolls its list to show itself above the top, and ending it scrolls back to the
// top, so a reload begun far down the list shows the top of the new one.
// A scroll view has at most one of each.
// Thread rules: main thread only, like every view.
class PullRefreshView : public View, public ScrollViewDragObserver {
    struct Key {
        explicit Key() = default;
    };

public:
    using Edge = ScrollEdge;
    enum class State {
        Idle,
        Pending, // asked to begin, waiting for its scroll view to be in a window
        Refreshing,
    };
    using Action = std::function<void()>;

    static constexpr double kHeight = 64;
    static constexpr double kTriggerDistance = 64;

    // The scroll view's header or footer, added on first use; a later call only replaces the action.
    static std::shared_ptr<PullRefreshView> attach(ScrollView& scrollView, Edge edge, Action action);
    // The header or footer of the scroll view, or none.
    static std::shared_ptr<PullRefreshView> find(const ScrollView& scrollView, Edge edge);

    PullRefreshView(Key, Edge edge);
    std::string className() const override { return "PullRefreshView"; }

    Edge edge() const { return edge_; }
    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing; }
    // Starts a refresh unless one runs or waits already.
    void beginRefreshing();
    void endRefreshing();

    void scrollViewDidEndDrag(ScrollView& scrollView, Point pulled) override;
    void layoutSubviews() override;

protected:
    void didMoveToWindow() override;
    std::string describeContent() const override;

private:
    // On the main queue: the action may reload the very list this view sits in.
    void startSoon();
    void start();

    Edge edge_;
    State state_ = State::Idle;
    Action action_;
};

} // namespace platform
