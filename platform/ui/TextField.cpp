#include "platform/ui/TextField.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace platform {

std::size_t characterCount(const std::string& utf8) {
    return TextMetrics::decode(utf8).size();
}

std::string replaceCharacters(const std::string& utf8, TextRange range, const std::string& replacement) {
    std::u32string text = TextMetrics::decode(utf8);
    std::size_t at = std::min(range.location, text.size());
    std::size_t len = std::min(range.length, text.size() - at);
    text.replace(at, len, TextMetrics::decode(replacement));
    return TextMetrics::encode(text);
}

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : Control(frame) {}

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_)
        leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_)
        addSubview(leftView_);
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_)
        rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_)
        addSubview(rightView_);
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    auto self = shared_from_this();
    if (!canBecomeFirstResponder())
        return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    if (!View::becomeFirstResponder())
        return false;
    editing_ = true;
    if (clearsOnBeginEditing_)
        text_.clear();
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this))
        return false;
    View::resignFirstResponder();
    editing_ = false;
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    return true;
}

bool TextField::handleTap(Point, int) {
    if (!isEnabled())
        return false;
    becomeFirstResponder();
    return true; // the field took the tap, whether or not editing began
}

bool TextField::edit(TextRange range, const std::string& replacement) {
    if (auto d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, range, replacement))
        return false;
    text_ = replaceCharacters(text_, range, replacement);
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::simulateType(const std::string& text) {
    auto self = shared_from_this();
    if (!isFirstResponder()) {
        if (!isTouchable())
            return false;
        if (!becomeFirstResponder())
            return false;
    }
    for (char32_t c : TextMetrics::decode(text)) {
        if (!isFirstResponder())
            break; // an action ended editing
        edit({characterCount(text_), 0}, TextMetrics::encode(std::u32string(1, c)));
    }
    return true;
}

bool TextField::simulateDeleteBackward() {
    if (!isFirstResponder())
        return false;
    std::size_t n = characterCount(text_);
    if (n == 0)
        return false;
    return edit({n - 1, 1}, "");
}

bool TextField::simulateClear() {
    auto self = shared_from_this();
    if (!isTouchable())
        return false;
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return false;
    text_.clear();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::simulateReturn() {
    if (!isFirstResponder())
        return false;
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this))
        return true;
    bool ends = (allControlEvents() & ControlEvent::EditingDidEndOnExit) != 0;
    sendActions(ControlEvent::EditingDidEndOnExit);
    if (ends)
        resignFirstResponder();
    return true;
}

std::string TextField::displayedText() const {
    if (text_.empty())
        return placeholder_;
    if (traits_.secureTextEntry) {
        std::string dots;
        for (std::size_t i = 0, n = characterCount(text_); i < n; ++i)
            dots += "\u2022";
        return dots;
    }
    return text_;
}

std::string TextField::describeContent() const {
    std::string out;
    if (text_.empty())
        out = placeholder_.empty() ? std::string{} : "placeholder=" + quoteForDump(placeholder_);
    else
        out = quoteForDump(displayedText());
    auto add = [&](const char* s) {
        if (!out.empty())
            out += " ";
        out += s;
    };
    if (traits_.secureTextEntry)
        add("[secure]");
    if (editing_)
        add("[editing]");
    if (!isEnabled())
        add("[disabled]");
    return out;
}

} // namespace platform
