#include "platform/ui/TextInput.h"

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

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

template <class Base> bool TextInput<Base>::becomeFirstResponder() {
    if (this->isFirstResponder())
        return true;
    auto self = this->shared_from_this();
    if (!this->canBecomeFirstResponder())
        return false;
    if (!shouldBeginEditing())
        return false;
    if (!this->View::becomeFirstResponder())
        return false;
    editing_ = true;
    didBeginEditing();
    return true;
}

template <class Base> bool TextInput<Base>::resignFirstResponder() {
    if (!this->isFirstResponder())
        return true;
    auto self = this->shared_from_this();
    if (!shouldEndEditing())
        return false;
    this->View::resignFirstResponder();
    editing_ = false;
    didEndEditing();
    return true;
}

template <class Base> bool TextInput<Base>::handleTap(Point, int) {
    if (!this->canBecomeFirstResponder())
        return false;
    becomeFirstResponder();
    return true;
}

template <class Base> bool TextInput<Base>::edit(TextRange range, const std::string& replacement) {
    if (!shouldChangeText(range, replacement))
        return false;
    text_ = replaceCharacters(text_, range, replacement);
    didChangeText(range, replacement);
    return true;
}

template <class Base> bool TextInput<Base>::simulateType(const std::string& text) {
    auto self = this->shared_from_this();
    if (!this->isFirstResponder()) {
        if (!this->isTouchable() || !becomeFirstResponder())
            return false;
    }
    for (char32_t c : TextMetrics::decode(text)) {
        if (!this->isFirstResponder())
            break; // an action ended editing
        edit({characterCount(text_), 0}, TextMetrics::encode(std::u32string(1, c)));
    }
    return true;
}

template <class Base> bool TextInput<Base>::simulateDeleteBackward() {
    if (!this->isFirstResponder())
        return false;
    std::size_t n = characterCount(text_);
    if (n == 0)
        return false;
    return edit({n - 1, 1}, "");
}

template class TextInput<Control>;
template class TextInput<ScrollView>;

} // namespace platform
