/*
 * Lays out the update page, a tiled background and one button, hides the navigation bar while it
 * shows, and hands url_ to KWVersionCheck when the button is tapped.
 */
#include "ui/KWUpDateViewController.h"

#include "services/KWVersionCheck.h"

#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

void KWUpDateViewController::viewDidLoad() {
    auto root = view();
    // The picture repeats over the whole page: a stretchable picture without caps tiles.
    auto background = std::make_shared<platform::ImageView>(root->bounds());
    background->setImage(platform::Image::named("ios")->resizable({}));
    background->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    root->addSubview(background);

    // The button sits at y 418 on a tall screen and 400 otherwise.
    const double y = platform::DeviceProfile::current().isTallScreen() ? 418 : 400;
    auto button = std::make_shared<platform::Button>(platform::ButtonType::Custom, platform::Rect{38, y, 244, 45});
    button->setBackgroundImage(platform::Image::named("按钮"));
    // The handler holds the page weakly, so the button, kept in the page's view, does not keep the
    // page alive; a tap after the page goes does nothing.
    button->addAction(platform::ControlEvent::TouchUpInside,
                      [weak = std::weak_ptr<KWUpDateViewController>(
                           std::static_pointer_cast<KWUpDateViewController>(shared_from_this()))](platform::Control&) {
                          if (auto self = weak.lock())
                              self->toUpdataApp();
                      });
    root->addSubview(button);
    button_ = button;
}

void KWUpDateViewController::viewWillAppear(bool animated) {
    // Without a navigation controller the bar is left as it is.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void KWUpDateViewController::toUpdataApp() {
    KWVersionCheck::openAddress(url_);
}
