#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextInput.h"

namespace platform {

extern template class TextInput<Control>;

class TextField;

// The text field's delegate; every operation is optional and answers as the platform does by default.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // `range` counts characters (code points) of the current text; `replacement` is UTF-8.
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line text input. A person's tap begins editing (when the delegate agrees); typing goes through
// the delegate's change check character by character and sends EditingChanged; the return key asks
// the delegate. A secure field shows one dot per character: its text never appears in the screen dump.
class TextField : public TextInput<Control> {
public:
    TextField();
    explicit TextField(const Rect& frame);
    std::string className() const override { return "TextField"; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

    void setText(std::string text) { text_ = std::move(text); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode m) { clearButtonMode_ = m; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBeginEditing_ = on; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSizeToFitWidth_ = on; }
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double s) { minimumFontSize_ = s; }
    const std::shared_ptr<Image>& background() const { return background_; }
    void setBackground(std::shared_ptr<Image> i) { background_ = std::move(i); }
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m) { leftViewMode_ = m; }
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode m) { rightViewMode_ = m; }
    const std::shared_ptr<View>& inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> v) { inputView_ = std::move(v); }
    const std::shared_ptr<View>& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> v) { inputAccessoryView_ = std::move(v); }

    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool on) { traits_.secureTextEntry = on; }

    bool canBecomeFirstResponder() const override { return isEnabled(); }

    // A person taps the clear button.
    bool simulateClear();
    // A person taps the return key: asks the delegate; when it agrees, sends EditingDidEndOnExit, and
    // a field with actions for that event ends editing.
    bool simulateReturn();

    // What the field shows: the text (a dot per character when secure), or the placeholder.
    std::string displayedText() const override;

protected:
    std::string describeContent() const override;

private:
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    // Sends EditingChanged.
    void didChangeText(TextRange range, const std::string& replacement) override;

    std::weak_ptr<TextFieldDelegate> delegate_;
    std::string placeholder_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumFontSize_ = 0;
    std::shared_ptr<Image> background_;
    std::shared_ptr<View> leftView_, rightView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> inputView_, inputAccessoryView_;
};

} // namespace platform
