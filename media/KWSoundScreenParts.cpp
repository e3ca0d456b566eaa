#include "media/KWSoundScreenParts.h"

#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform;

bool KWSoundScreenParts::isTall() {
    return DeviceProfile::current().isTallScreen();
}

void KWSoundScreenParts::addHeader(const std::shared_ptr<View>& view, std::function<void()> back,
                                   const std::string& text) {
    const double width = view->bounds().width();
    auto title = std::make_shared<Label>(Rect{0, 20, width, 44});
    title->setText(text);
    title->setFont(Font::system(20));
    title->setTextColor(Color::white());
    title->setTextAlignment(TextAlignment::Center);
    title->setBackgroundColor(Color::clear());
    view->addSubview(title);

    auto wave = std::make_shared<ImageView>(Rect{0, isTall() ? 75.544 : 63.84, width, 50});
    wave->setImage(Image::named("声波"));
    view->addSubview(wave);

    auto backButton = std::make_shared<Button>(ButtonType::Custom, Rect{8, 29, 50, 23});
    backButton->setBackgroundImage(Image::named("返回_1"));
    backButton->setBackgroundImage(Image::named("返回点击"), ControlState::Highlighted);
    backButton->addAction(ControlEvent::TouchUpInside, [back = std::move(back)](Control&) { back(); });
    view->addSubview(backButton);
}

Rect KWSoundScreenParts::discFrame() {
    return isTall() ? Rect{37, 145.976, 245, 245} : Rect{54.25, 123.36, 207, 207};
}

void KWSoundScreenParts::addDisc(const std::shared_ptr<View>& view) {
    auto disc = std::make_shared<ImageView>(discFrame());
    disc->setImage(Image::named("录用"));
    view->addSubview(disc);
}

std::shared_ptr<Label> KWSoundScreenParts::addTimeLabel(const std::shared_ptr<View>& view) {
    auto label = std::make_shared<Label>(isTall() ? Rect{10, 408.96, 300, 62.48} : Rect{10, 345.6, 300, 52.8});
    label->setFont(Font::system(40));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    view->addSubview(label);
    return label;
}
