#pragma once

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <optional>

namespace platform {

class AlertView;

// The alert's delegate; every operation is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int /*index*/) {}
    virtual void alertViewCancel(AlertView&) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int /*index*/) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int /*index*/) {}
    virtual bool alertViewShouldEnableFirstOtherButton(AlertView&) { return true; }
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// A modal alert: title, message, buttons (the cancel button first, then the others, in order), a tag,
// optional text fields. show() puts it on the running app's list of visible alerts, which holds it
// until it is dismissed; only the topmost (the last shown) can be tapped. Tapping a button tells the
// delegate which, then dismisses; dismissing in code does not report a click, as on the platform.
class AlertView : public View {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
              std::optional<std::string> cancelButtonTitle = std::nullopt,
              std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "AlertView"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::string& message() const { return message_; }
    void setMessage(std::string m) { message_ = std::move(m); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }

    AlertViewStyle alertViewStyle() const { return style_; }
    // Makes the style's text fields (plain, secure, or login and password).
    void setAlertViewStyle(AlertViewStyle style);
    // Empty when the style has no field at that index.
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    // Returns the new button's index.
    int addButtonWithTitle(std::string title);
    std::string buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(buttons_.size()); }
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    // The first button that is not the cancel button, or -1.
    int firstOtherButtonIndex() const;

    void show();
    bool isVisible() const;
    // Dismisses as if that button was tapped, without reporting a click.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // A person taps the button: the delegate hears the click, then the dismissal. False when the
    // alert is not the topmost visible one or has no such button.
    bool tapButton(int index);
    bool tapButton(const std::string& title);

    // The running app's visible alerts, oldest first, and the topmost one.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    static std::shared_ptr<AlertView> topAlert();

    std::string displayedText() const override { return title_.empty() ? message_ : title_; }

protected:
    std::string describeContent() const override;

private:
    std::string title_, message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::vector<std::shared_ptr<TextField>> fields_;
};

} // namespace platform
