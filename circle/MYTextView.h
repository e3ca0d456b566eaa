#pragma once

#include "platform/ui/TextView.h"

#include <memory>

namespace platform {
class Label;
}

// The compose screen's text view, its own delegate: a grey placeholder that shows while the text is empty,
// and, once the text grows past 200 points, it keeps the end of the text in view.
// Thread rules: main thread only.
class MYTextView : public platform::TextView, public platform::TextViewDelegate {
public:
    static constexpr double kFontSize = 14;
    static constexpr double kScrollFromHeight = 200;

    // Made through create(): it is its own delegate.
    explicit MYTextView(const platform::Rect& frame);
    static std::shared_ptr<MYTextView> create(const platform::Rect& frame);
    std::string className() const override { return "MYTextView"; }

    const std::shared_ptr<platform::Label>& tipLabel() const { return tipLabel_; }
    void textViewDidChange(platform::TextView&) override;

private:
    std::shared_ptr<platform::Label> tipLabel_;
};
