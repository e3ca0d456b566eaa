#pragma once

#include "platform/ui/View.h"

#include <memory>

class HitView;

// Who decides where a touch on a HitView goes.
class HitViewDelegate {
public:
    virtual ~HitViewDelegate() = default;
    // The view that is to take a touch at `point` (in the hit view's coordinates); nothing swallows it.
    virtual std::shared_ptr<platform::View> hitViewHitTest(platform::Point point, HitView& touchView) = 0;
};

// A view laid over others whose touches go where its delegate says: a list with an open row menu lets
// a touch in that row through and takes any other to close the menu. Without a delegate it takes no
// touch. Thread rules: main thread only.
class HitView : public platform::View {
public:
    using platform::View::View;
    std::string className() const override { return "HitView"; }

    std::shared_ptr<HitViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HitViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<platform::View> hitTest(platform::Point p) override;

private:
    std::weak_ptr<HitViewDelegate> delegate_;
};
