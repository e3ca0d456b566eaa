#include "ui/KWInputBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

using namespace platform;

namespace {

constexpr double kMargin = 8;
constexpr double kSendWidth = 60;
constexpr double kFieldHeight = 36;

} // namespace

std::shared_ptr<KWInputBar> KWInputBar::create(const Rect& frame) {
    auto bar = std::make_shared<KWInputBar>(Key{}, frame);
    bar->sendBtn_->addAction(ControlEvent::TouchUpInside, [weak = std::weak_ptr<KWInputBar>(bar)](Control&) {
        if (auto self = weak.lock())
            self->send();
    });
    return bar;
}

KWInputBar::KWInputBar(Key, const Rect& frame)
    : View(frame), textField_(std::make_shared<TextField>()), sendBtn_(std::make_shared<Button>(ButtonType::Custom)) {
    const double fieldY = (frame.height() - kFieldHeight) / 2;
    textField_->setFrame({kMargin, fieldY, frame.width() - kSendWidth - 3 * kMargin, kFieldHeight});
    textField_->setBorderStyle(TextBorderStyle::RoundedRect);
    textField_->setBackgroundColor(Color::white());
    textField_->setFont(Font::system(15));
    addSubview(textField_);

    sendBtn_->setFrame({frame.width() - kSendWidth - kMargin, fieldY, kSendWidth, kFieldHeight});
    sendBtn_->setTitle(kSendTitle);
    sendBtn_->setTitleColor(Color::white());
    addSubview(sendBtn_);
}

void KWInputBar::setPlaceHolder(std::string placeHolder) {
    textField_->setPlaceholder(std::move(placeHolder));
}

bool KWInputBar::becomeFirstResponder() {
    return textField_->becomeFirstResponder();
}

bool KWInputBar::resignFirstResponder() {
    return textField_->resignFirstResponder();
}

void KWInputBar::send() {
    auto keep = shared_from_this();
    const std::string text = textField_->text();
    if (clearInputWhenSend_)
        textField_->setText({});
    if (resignFirstResponderWhenSend_)
        textField_->resignFirstResponder();
    if (auto delegate = delegate_.lock())
        delegate->inputBarSendBtnPress(*this, *sendBtn_, text);
}
