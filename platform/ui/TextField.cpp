#include "platform/ui/TextField.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace platform {

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : TextInput(frame) {}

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

bool TextField::shouldBeginEditing() {
    auto d = delegate();
    return !d || d->textFieldShouldBeginEditing(*this);
}

void TextField::didBeginEditing() {
    if (clearsOnBeginEditing_)
        text_.clear();
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
}

bool TextField::shouldEndEditing() {
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didEndEditing() {
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
}

bool TextField::shouldChangeText(TextRange range, const std::string& replacement) {
    auto d = delegate();
    return !d || d->textFieldShouldChangeCharacters(*this, range, replacement);
}

void TextField::didChangeText(TextRange, const std::string&) {
    sendActions(ControlEvent::EditingChanged);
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
    if (isEditing())
        add("[editing]");
    if (!isEnabled())
        add("[disabled]");
    return out;
}

} // namespace platform
