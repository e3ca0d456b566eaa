#include "platform/ui/TextView.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace platform {

TextView::TextView() = default;

TextView::TextView(const Rect& frame) : ScrollView(frame) {}

void TextView::setDelegate(const std::shared_ptr<TextViewDelegate>& d) {
    textDelegate_ = d;
    ScrollView::setDelegate(std::shared_ptr<ScrollViewDelegate>(d));
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    selectedRange_ = {characterCount(text_), 0};
}

void TextView::setEditable(bool on) {
    editable_ = on;
    if (!on && isFirstResponder())
        resignFirstResponder();
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    auto self = shared_from_this();
    if (!canBecomeFirstResponder())
        return false;
    if (auto d = textDelegate(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    if (!View::becomeFirstResponder())
        return false;
    editing_ = true;
    if (auto d = textDelegate())
        d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    auto self = shared_from_this();
    if (auto d = textDelegate(); d && !d->textViewShouldEndEditing(*this))
        return false;
    View::resignFirstResponder();
    editing_ = false;
    if (auto d = textDelegate())
        d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::handleTap(Point, int) {
    if (!editable_)
        return false;
    becomeFirstResponder();
    return true;
}

bool TextView::edit(TextRange range, const std::string& replacement) {
    if (auto d = textDelegate(); d && !d->textViewShouldChangeText(*this, range, replacement))
        return false;
    text_ = replaceCharacters(text_, range, replacement);
    selectedRange_ = {range.location + characterCount(replacement), 0};
    if (auto d = textDelegate()) {
        d->textViewDidChangeSelection(*this);
        d->textViewDidChange(*this);
    }
    return true;
}

bool TextView::simulateType(const std::string& text) {
    auto self = shared_from_this();
    if (!isFirstResponder()) {
        if (!isTouchable() || !becomeFirstResponder())
            return false;
    }
    for (char32_t c : TextMetrics::decode(text)) {
        if (!isFirstResponder())
            break;
        edit({characterCount(text_), 0}, TextMetrics::encode(std::u32string(1, c)));
    }
    return true;
}

bool TextView::simulateDeleteBackward() {
    if (!isFirstResponder())
        return false;
    std::size_t n = characterCount(text_);
    if (n == 0)
        return false;
    return edit({n - 1, 1}, "");
}

Size TextView::sizeThatFits(Size size) const {
    // The platform's text container insets: 8 points above and below, 5 on each side of the lines.
    double width = size.width > 0 ? size.width : bounds().width();
    Size s = TextMetrics::measure(text_, font_, std::max(1.0, width - 10), LineBreakMode::WordWrap);
    return {width, std::ceil(s.height + 16)};
}

std::string TextView::describeContent() const {
    std::string out = quoteForDump(text_);
    if (editing_)
        out += " [editing]";
    if (!editable_)
        out += " [read-only]";
    return out;
}

} // namespace platform
