/*
 * Gives Label its behaviour beyond plain accessors. Text and font changes ask for layout. Sizing
 * and line splitting both go through TextMetrics with the label's width and line limit, and the
 * screen dump shows the text quoted.
 */
#include "platform/ui/Label.h"

#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace platform {

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    setNeedsLayout();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsLayout();
}

void Label::setNumberOfLines(int n) {
    // A negative count is stored as 0, which means no line limit.
    numberOfLines_ = n < 0 ? 0 : n;
}

void Label::setLineBreakMode(LineBreakMode m) {
    lineBreakMode_ = m;
}

Size Label::sizeThatFits(Size size) const {
    double maxWidth = TextMetrics::unlimited;
    // One-line labels are measured unwrapped. A width of 0 or less also means no wrapping limit.
    if (numberOfLines_ != 1 && size.width > 0)
        maxWidth = size.width;
    Size s = TextMetrics::measure(text_, font_, maxWidth, lineBreakMode_, numberOfLines_);
    // Taking 1e-9 off before rounding up keeps float noise from adding a point. For example,
    // 40.0000000001 rounds to 40, not 41.
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

std::vector<std::string> Label::shownLines() const {
    double maxWidth = bounds().width() > 0 ? bounds().width() : TextMetrics::unlimited;
    if (numberOfLines_ == 1)
        maxWidth = TextMetrics::unlimited;
    auto lines = TextMetrics::lines(text_, font_, maxWidth, lineBreakMode_);
    // Lines past the limit are dropped. A limit of 0 keeps every line.
    if (numberOfLines_ > 0 && lines.size() > std::size_t(numberOfLines_))
        lines.resize(std::size_t(numberOfLines_));
    return lines;
}

std::string Label::describeContent() const {
    return quoteForDump(text_);
}

std::string quoteForDump(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace platform
