#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <string>

namespace platform {

// A text's length in characters (code points), and a character-range edit of a UTF-8 text.
std::size_t characterCount(const std::string& utf8);
std::string replaceCharacters(const std::string& utf8, TextRange range, const std::string& replacement);

// The editing the text inputs share, over the view kind each is (TextField a Control, TextView a
// ScrollView): beginning and ending editing as first responder with the delegate's consent, a tap that
// begins editing, typing character by character and delete-backward through the delegate's change
// check. Each input answers for its own delegate protocol through the hooks.
// Thread rules: main thread only, like every view. Made for Control and ScrollView in TextInput.cpp.
template <class Base> class TextInput : public Base {
public:
    using Base::Base;

    // Setting the text in code tells no one, as on the platform.
    const std::string& text() const { return text_; }

    TextInputTraits& traits() { return traits_; }
    const TextInputTraits& traits() const { return traits_; }
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType k) { traits_.keyboardType = k; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType r) { traits_.returnKeyType = r; }

    bool isEditing() const { return editing_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // A person types `text` at the end (tapping the input first when it is not being edited). Returns
    // false when editing could not begin; characters the delegate refuses are left out.
    bool simulateType(const std::string& text);
    // A person taps the delete key once (the last character).
    bool simulateDeleteBackward();

protected:
    // A tap begins editing when the input can; the input takes the tap whether or not editing began.
    bool handleTap(Point local, int taps) override;
    // Replaces `range` with `replacement` when the delegate agrees.
    bool edit(TextRange range, const std::string& replacement);

    std::string text_;
    TextInputTraits traits_;

private:
    // The delegate's answers and what each input does after a step (its delegate calls and events).
    virtual bool shouldBeginEditing() = 0;
    virtual void didBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    virtual void didEndEditing() = 0;
    virtual bool shouldChangeText(TextRange range, const std::string& replacement) = 0;
    virtual void didChangeText(TextRange range, const std::string& replacement) = 0;

    bool editing_ = false;
};

} // namespace platform
