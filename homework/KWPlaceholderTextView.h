#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

namespace platform {
class Label;
}

// The publish screen's text entry: a grey placeholder shows exactly while the text is empty, whether the
// text changed by typing (it hears its own text-did-change notifications from creation until it goes) or by
// setText. Its delegate stays free for the screen that owns it.
// Thread rules: main thread only.
class KWPlaceholderTextView : public platform::TextView {
public:
    static constexpr platform::Rect kPlaceholderFrame{8, 8, 200, 20};

    explicit KWPlaceholderTextView(const platform::Rect& frame);
    // Made through create(), which starts the observation.
    static std::shared_ptr<KWPlaceholderTextView> create(const platform::Rect& frame = {});
    std::string className() const override { return "KWPlaceholderTextView"; }

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string text);
    // The font of the text and of the placeholder.
    void setFont(const platform::Font& font);
    void setText(std::string text);
    std::shared_ptr<platform::Label> placeholderLabel() const { return placeholderLabel_.lock(); }

    // The notification's handler: shows the placeholder again for an empty text.
    void textChange();

private:
    std::string placeholder_;
    std::weak_ptr<platform::Label> placeholderLabel_;
    platform::Subscription observation_;
};
