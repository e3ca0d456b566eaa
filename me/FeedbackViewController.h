#pragma once

#include "platform/http/FormRequestDelegate.h"
#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>

namespace platform {
class TextView;
}

// "意见反馈": a text view and a send button on the right of the navigation bar. A text with any character
// (spaces count) is sent with "SetFeedBack"; "发送成功" then leaves the page, anything else keeps the text
// so that the user can send again. Opened from the about page.
// Thread rules: main thread only.
class FeedbackViewController : public UIViewControllerExtend, public platform::FormRequestDelegate {
public:
    static constexpr const char* kTitle = "意见反馈";
    static constexpr const char* kEmptyText = "内容不能为空";
    static constexpr const char* kSentText = "发送成功";
    static constexpr const char* kNotSentText = "发送失败";
    // The text view's tag, by which a script reaches it (it shows no text of its own).
    static constexpr int kTextViewTag = 101;
    // "state" is compared as text with "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    FeedbackViewController();
    std::string className() const override { return "FeedbackViewController"; }

    void viewDidLoad() override;
    void initView();
    void reBack();
    // The send button.
    void btnSubClick();
    void requestFeedbackAction();
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;
    bool isWaitingForReplies() const { return requests().running() > 0; }

    const std::shared_ptr<platform::TextView>& textView() const { return textView_; }

private:
    std::shared_ptr<platform::TextView> textView_;
};
