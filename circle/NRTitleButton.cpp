#include "circle/NRTitleButton.h"

#include "platform/ui/TextMetrics.h"

using namespace platform;

NRTitleButton::NRTitleButton(const Rect& frame) : Button(ButtonType::Custom, frame) {
    imageView()->setContentMode(ContentMode::Center);
    titleLabel()->setTextAlignment(TextAlignment::Right);
    titleLabel()->setFont(Font::system(17));
    setTitleColor(Color::black());
    setAdjustsImageWhenHighlighted(false);
}

void NRTitleButton::setTitle(const std::string& title, unsigned state) {
    Button::setTitle(title, state);
    Rect next = frame();
    next.size.width = TextMetrics::width(title, titleLabel()->font()) + next.height() + 10;
    setFrame(next);
}

Rect NRTitleButton::imageRect() const {
    return {bounds().width() - 40, 10, 20, 20};
}

Rect NRTitleButton::titleRect() const {
    return {0, 0, bounds().width() - bounds().height(), bounds().height()};
}

void NRTitleButton::layoutSubviews() {
    Button::layoutSubviews();
    imageView()->setFrame(imageRect());
    titleLabel()->setFrame(titleRect());
}
