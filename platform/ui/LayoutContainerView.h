#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace platform {

// The root view of a container controller (navigation, tab bar): it asks its controller to place the
// children's views and the bars whenever it is laid out.
class LayoutContainerView : public View {
public:
    explicit LayoutContainerView(const Rect& frame, std::function<void()> layout)
        : View(frame), layout_(std::move(layout)) {}
    std::string className() const override { return "LayoutContainerView"; }
    void layoutSubviews() override {
        if (layout_)
            layout_();
    }

private:
    std::function<void()> layout_;
};

} // namespace platform
