#pragma once

#include "ui/UIViewControllerExtend.h"

#include <memory>

class MYTextView;

// The base of the compose screen: the text the person writes, in a text view across the top of the screen
// with a placeholder and a keyboard bar whose "X" puts the keyboard away.
// Thread rules: main thread only.
class NRComposeBaseViewController : public UIViewControllerExtend {
public:
    static constexpr const char* kPlaceholder = "请输入内容";
    static constexpr double kTextViewHeightLess = 390;

    void viewDidLoad() override;
    const std::shared_ptr<MYTextView>& textView() const { return textView_; }

private:
    std::shared_ptr<MYTextView> textView_;
};
