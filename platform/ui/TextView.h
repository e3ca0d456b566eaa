#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

namespace platform {

extern template class TextInput<ScrollView>;

class TextView;

// The text view's delegate (also its scroll view delegate); every operation is optional.
class TextViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // `range` counts characters (code points) of the current text; `replacement` is UTF-8 ("\n" for
    // the return key).
    virtual bool textViewShouldChangeText(TextView&, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

// A scrolling, multi-line text input. Typing works as in TextField; the return key types "\n".
class TextView : public TextInput<ScrollView> {
public:
    // Posted on the context's notification centre, with the text view as the object, after a person's
    // change of the text (never after setText).
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";

    TextView();
    explicit TextView(const Rect& frame);
    std::string className() const override { return "TextView"; }

    std::shared_ptr<TextViewDelegate> textDelegate() const { return textDelegate_.lock(); }
    // Sets both the text delegate and the scroll view delegate.
    void setDelegate(const std::shared_ptr<TextViewDelegate>& d);

    // Setting the text in code tells no one, as on the platform.
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    bool isEditable() const { return editable_; }
    void setEditable(bool on);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    TextRange selectedRange() const { return selectedRange_; }
    void setSelectedRange(TextRange r) { selectedRange_ = r; }
    unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned t) { dataDetectorTypes_ = t; }
    const std::shared_ptr<View>& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> v) { inputAccessoryView_ = std::move(v); }

    // Scrolls the lines of the range (characters of the text) into view, as little as needed; a range
    // taller than the view shows its end. The content size is taken from the text first.
    void scrollRangeToVisible(TextRange range);

    bool canBecomeFirstResponder() const override { return editable_; }

    // A person taps the return key: types "\n".
    bool simulateReturn() { return simulateType("\n"); }

    std::string displayedText() const override { return text_; }
    Size sizeThatFits(Size size) const override;

protected:
    std::string describeContent() const override;

private:
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    // Moves the selection behind the replacement and tells the delegate.
    void didChangeText(TextRange range, const std::string& replacement) override;

    std::weak_ptr<TextViewDelegate> textDelegate_;
    Font font_ = Font::system(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    bool selectable_ = true;
    TextRange selectedRange_;
    unsigned dataDetectorTypes_ = 0;
    std::shared_ptr<View> inputAccessoryView_;
};

} // namespace platform
