#include "platform/ui/ActivityIndicatorView.h"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
    setUserInteractionEnabled(false);
    Size s = sizeThatFits({});
    setFrame({0, 0, s.width, s.height});
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle s) {
    style_ = s;
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    if (!animating_)
        setHidden(on);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_)
        setHidden(true);
}

} // namespace platform
