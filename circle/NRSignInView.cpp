#include "circle/NRSignInView.h"

#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

using namespace platform;

namespace {

Rect barFrame() {
    const Rect screen = DeviceProfile::current().screenBounds();
    return {0, screen.height() - NRSignInView::kAboveScreenBottom, screen.width(), NRSignInView::kHeight};
}

} // namespace

NRSignInView::NRSignInView(std::function<void()> signIn, std::function<void()> close) : View(barFrame()) {
    setBackgroundColor(Color::fromRGB255(0, 0, 0, 0.7));

    const double width = bounds().width();
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{(width - 200) / 2, (kHeight - 32) / 2, 200, 32});
    button->setTag(kSignInButtonTag);
    button->setBackgroundImage(Image::named("home_btn_signup_normal"));
    button->setBackgroundImage(Image::named("home_btn_signup_pressed"), ControlState::Highlighted);
    button->setBackgroundImage(Image::named("home_btn_signup_disabled"), ControlState::Disabled);
    button->addAction(ControlEvent::TouchUpInside, [signIn = std::move(signIn)](Control&) { signIn(); });
    addSubview(button);
    signInButton_ = button;

    auto area = std::make_shared<Control>(Rect{width - kCloseSize, 0, kCloseSize, kCloseSize});
    auto picture = std::make_shared<ImageView>(Rect{7, 7, 13, 13});
    picture->setImage(Image::named("关闭"));
    area->addSubview(picture);
    area->addAction(ControlEvent::TouchUpInside, [close = std::move(close)](Control&) { close(); });
    addSubview(area);
    closeArea_ = area;
}
