#pragma once

#include "platform/ui/TextView.h"

#include <memory>

namespace platform {
class Label;
}

// The compose screen's text view, its own delegate: a grey placeholder that shows while the text is empty;
// after each change, a text grown past 200 points is scrolled to 200 points, and then the whole text's
// range is scrolled into view (a text taller than the view shows its end).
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
