#pragma once

#include "platform/ui/View.h"

namespace platform {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner. With hidesWhenStopped (the default) it is hidden while it is not spinning.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    std::string className() const override { return "ActivityIndicatorView"; }

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle s);
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> c) { color_ = c; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size) const override;

protected:
    std::string describeContent() const override { return animating_ ? "[spinning]" : "[stopped]"; }

private:
    ActivityIndicatorStyle style_;
    std::optional<Color> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

} // namespace platform
