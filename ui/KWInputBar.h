#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class TextField;
} // namespace platform

class KWInputBar;

// Who hears the input bar's send button.
class KWInputBarDelegate {
public:
    virtual ~KWInputBarDelegate() = default;
    // The send button was pressed with the text as typed (possibly empty).
    virtual void inputBarSendBtnPress(KWInputBar& inputBar, platform::Button& sendBtn, const std::string& text) = 0;
};

// The keyboard-following input bar: a text field and a "发送" button on one line, for a comment or a
// reminder typed at the bottom of a screen. The screen places it, focuses it (becomeFirstResponder) and
// decides what sending does; the bar only reports the text. The headless platform has no keyboard, so the
// bar stays at the frame it was given.
// Thread rules: main thread only, like every view.
class KWInputBar : public platform::View {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kSendTitle = "发送";

    static std::shared_ptr<KWInputBar> create(const platform::Rect& frame);
    KWInputBar(Key, const platform::Rect& frame);
    std::string className() const override { return "KWInputBar"; }

    std::shared_ptr<KWInputBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KWInputBarDelegate> delegate) { delegate_ = std::move(delegate); }

    void setPlaceHolder(std::string placeHolder);
    // After a send: empty the field / give up the keyboard.
    void setClearInputWhenSend(bool on) { clearInputWhenSend_ = on; }
    void setResignFirstResponderWhenSend(bool on) { resignFirstResponderWhenSend_ = on; }

    const std::shared_ptr<platform::TextField>& textField() const { return textField_; }
    const std::shared_ptr<platform::Button>& sendBtn() const { return sendBtn_; }

    // Focuses the text field.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

private:
    void send();

    std::weak_ptr<KWInputBarDelegate> delegate_;
    bool clearInputWhenSend_ = false;
    bool resignFirstResponderWhenSend_ = false;
    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<platform::Button> sendBtn_;
};
