#include "homework/KWPlaceholderTextView.h"

#include "platform/core/Context.h"
#include "platform/ui/Label.h"

using namespace platform;

KWPlaceholderTextView::KWPlaceholderTextView(const Rect& frame) : TextView(frame) {
    auto label = std::make_shared<Label>(kPlaceholderFrame);
    label->setTextColor(Color::gray());
    label->setFont(font());
    addSubview(label);
    placeholderLabel_ = label;
}

std::shared_ptr<KWPlaceholderTextView> KWPlaceholderTextView::create(const Rect& frame) {
    auto view = std::make_shared<KWPlaceholderTextView>(frame);
    std::weak_ptr<KWPlaceholderTextView> weak = view;
    view->observation_ = Context::current().notifications().observe(
        kTextDidChangeNotification,
        [weak](const Notification&) {
            if (auto self = weak.lock())
                self->textChange();
        },
        view);
    return view;
}

void KWPlaceholderTextView::setPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    if (auto label = placeholderLabel())
        label->setText(placeholder_);
}

void KWPlaceholderTextView::setFont(const Font& font) {
    TextView::setFont(font);
    if (auto label = placeholderLabel())
        label->setFont(font);
}

void KWPlaceholderTextView::setText(std::string text) {
    TextView::setText(std::move(text));
    textChange();
}

void KWPlaceholderTextView::textChange() {
    if (auto label = placeholderLabel())
        label->setHidden(!text().empty());
}
