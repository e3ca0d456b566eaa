#include "platform/ui/TextView.h"

#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace platform {

TextView::TextView() = default;

TextView::TextView(const Rect& frame) : TextInput(frame) {}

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

bool TextView::shouldBeginEditing() {
    auto d = textDelegate();
    return !d || d->textViewShouldBeginEditing(*this);
}

void TextView::didBeginEditing() {
    if (auto d = textDelegate())
        d->textViewDidBeginEditing(*this);
}

bool TextView::shouldEndEditing() {
    auto d = textDelegate();
    return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didEndEditing() {
    if (auto d = textDelegate())
        d->textViewDidEndEditing(*this);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement) {
    auto d = textDelegate();
    return !d || d->textViewShouldChangeText(*this, range, replacement);
}

void TextView::didChangeText(TextRange range, const std::string& replacement) {
    selectedRange_ = {range.location + characterCount(replacement), 0};
    if (auto d = textDelegate()) {
        d->textViewDidChangeSelection(*this);
        d->textViewDidChange(*this);
    }
    if (auto app = Context::currentPtr())
        app->notifications().post(kTextDidChangeNotification, shared_from_this());
}

void TextView::scrollRangeToVisible(TextRange range) {
    // The text container's insets, as in sizeThatFits.
    constexpr double kInsetY = 8, kInsetX = 10;
    const double width = bounds().width();
    setContentSize({width, sizeThatFits({width, 0}).height});
    const std::u32string all = TextMetrics::decode(text_);
    const std::size_t from = std::min(range.location, all.size());
    const std::size_t to = std::min(from + range.length, all.size());
    // The bottom of the line where the text up to `end` ends.
    const double line = TextMetrics::lineHeight(font_);
    const auto bottomOf = [&](std::size_t end) {
        const Size upTo = TextMetrics::measure(TextMetrics::encode(all.substr(0, end)), font_,
                                               std::max(1.0, width - kInsetX), LineBreakMode::WordWrap);
        return kInsetY + std::max(line, upTo.height);
    };
    const double top = bottomOf(from) - line;
    const double bottom = bottomOf(to) + kInsetY;
    const Rect shown = bounds();
    double y = shown.minY();
    if (bottom - top > shown.height() || bottom > shown.maxY())
        y = bottom - shown.height();
    else if (top < shown.minY())
        y = top;
    y = std::clamp(y, minContentOffset().y, maxContentOffset().y);
    setContentOffset({shown.minX(), y});
}

Size TextView::sizeThatFits(Size size) const {
    // The platform's text container insets: 8 points above and below, 5 on each side of the lines.
    double width = size.width > 0 ? size.width : bounds().width();
    Size s = TextMetrics::measure(text_, font_, std::max(1.0, width - 10), LineBreakMode::WordWrap);
    return {width, std::ceil(s.height + 16)};
}

std::string TextView::describeContent() const {
    std::string out = quoteForDump(text_);
    // Where it is scrolled to, as a scroll view says it.
    if (const std::string scrolled = ScrollView::describeContent(); !scrolled.empty())
        out += " " + scrolled;
    if (isEditing())
        out += " [editing]";
    if (!editable_)
        out += " [read-only]";
    return out;
}

} // namespace platform
