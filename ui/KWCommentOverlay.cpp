#include "ui/KWCommentOverlay.h"

#include "platform/ui/Control.h"
#include "platform/ui/DeviceProfile.h"

using namespace platform;

KWCommentOverlay::Parts KWCommentOverlay::show(View& root, std::weak_ptr<KWInputBarDelegate> delegate,
                                               const std::string& placeholder, std::function<void()> close,
                                               double barAboveBottom) {
    const Rect bounds = root.bounds();
    auto overlay = std::make_shared<View>(Rect{0, -kAbove, bounds.width(), bounds.height()});
    overlay->setBackgroundColor(Color::clear());
    auto closer = std::make_shared<Control>(overlay->bounds());
    closer->addAction(ControlEvent::TouchUpInside, [close = std::move(close)](Control&) {
        if (close)
            close();
    });
    overlay->addSubview(closer);

    const double screenHeight = DeviceProfile::current().screenBounds().height();
    auto bar = KWInputBar::create({0, screenHeight - barAboveBottom, kBarWidth, kBarHeight});
    bar->setBackgroundColor(Color::fromRGB255(57, 57, 57));
    bar->setDelegate(std::move(delegate));
    bar->setPlaceHolder(placeholder);
    bar->setClearInputWhenSend(true);
    bar->setResignFirstResponderWhenSend(true);
    overlay->addSubview(bar);
    root.addSubview(overlay);
    bar->becomeFirstResponder();
    return {overlay, bar};
}

void KWCommentOverlay::close(std::weak_ptr<View>& overlay, std::weak_ptr<KWInputBar>& bar) {
    if (auto shown = bar.lock())
        shown->removeFromSuperview();
    if (auto shown = overlay.lock())
        shown->removeFromSuperview();
    bar.reset();
    overlay.reset();
}
