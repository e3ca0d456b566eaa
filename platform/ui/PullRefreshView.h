#pragma once

#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Label;

// A pull-to-refresh header (on a scroll view's top edge) or footer (on its bottom edge). A person who
// pulls the content past that edge by at least kTriggerDistance and lets go starts a refresh, which runs
// the action; the owner ends it (endRefreshing) when it is done. While it refreshes, further pulls do
// nothing. beginRefreshing() starts a refresh from code: at once (on the main queue) when the scroll view
// is in a window, otherwise as soon as it comes into one, so a list refreshes when it is first shown.
// While it refreshes the control stays in view past its edge: it adds its height to the scroll view's
// content inset (a footer under a short list also the room down to its place at the bottom of the view)
// and takes it back when it ends. A header that starts scrolls its list to show itself above the top, and
// ending it scrolls back to the top, so a reload begun far down the list shows the top of the new one; a
// footer shows itself as the pull that started it springs back, and ending it leaves the list where it is
// unless the list is then past its end.
// Its status label says what the pull does as it goes: the pull text while the content is pulled short of
// the trigger distance, the release text once letting go would refresh, the refreshing text while it
// refreshes. The texts are the platform control's own until the owner sets others.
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
        Pulling, // pulled past the trigger distance, not yet let go
        Pending, // asked to begin, waiting for its scroll view to be in a window
        Refreshing,
    };
    using Action = std::function<void()>;
    struct Texts {
        std::string pull;
        std::string release;
        std::string refreshing;
        friend bool operator==(const Texts&, const Texts&) = default;
    };

    static constexpr double kHeight = 64;
    static constexpr double kTriggerDistance = 64;

    // The scroll view's header or footer, added on first use; a later call only replaces the action.
    static std::shared_ptr<PullRefreshView> attach(ScrollView& scrollView, Edge edge, Action action);
    // The header or footer of the scroll view, or none.
    static std::shared_ptr<PullRefreshView> find(const ScrollView& scrollView, Edge edge);
    // The platform control's own texts for a header or a footer.
    static Texts defaultTexts(Edge edge);

    PullRefreshView(Key, Edge edge);
    std::string className() const override { return "PullRefreshView"; }

    Edge edge() const { return edge_; }
    State state() const { return state_; }
    bool isRefreshing() const { return state_ == State::Refreshing; }
    // Starts a refresh unless one runs or waits already.
    void beginRefreshing();
    void endRefreshing();

    const Texts& texts() const { return texts_; }
    void setTexts(Texts texts);
    const std::shared_ptr<Label>& statusLabel() const { return statusLabel_; }

    void scrollViewDragMoved(ScrollView& scrollView, Point offset) override;
    void scrollViewDidEndDrag(ScrollView& scrollView, Point pulled) override;
    void layoutSubviews() override;

protected:
    void didMoveToWindow() override;
    std::string describeContent() const override;

private:
    // On the main queue: the action may reload the very list this view sits in.
    void startSoon();
    void start();
    // Whether the content at `offset` is pulled past this edge by the trigger distance.
    bool pulledFar(const ScrollView& scrollView, Point offset) const;
    void setState(State state);
    // Adds the room this control keeps in view while it refreshes, or takes it back.
    void keepInView(ScrollView& scrollView);
    void giveBackRoom(ScrollView& scrollView);

    Edge edge_;
    State state_ = State::Idle;
    Action action_;
    Texts texts_;
    std::shared_ptr<Label> statusLabel_;
    // What this control added to its scroll view's inset at its edge while it refreshes.
    double addedInset_ = 0;
};

} // namespace platform
