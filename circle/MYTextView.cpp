#include "circle/MYTextView.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

using namespace platform;

MYTextView::MYTextView(const Rect& frame) : TextView(frame) {
    tipLabel_ = std::make_shared<Label>();
    addSubview(tipLabel_);
}

std::shared_ptr<MYTextView> MYTextView::create(const Rect& frame) {
    auto view = std::make_shared<MYTextView>(frame);
    view->setDelegate(view);
    return view;
}

void MYTextView::textViewDidChange(TextView&) {
    tipLabel_->setHidden(!text().empty());
    const double height = TextMetrics::measure(text(), Font::system(kFontSize), bounds().width() - 8).height;
    if (height >= kScrollFromHeight)
        setContentOffset({0, kScrollFromHeight}, true);
    // The whole text's range: a text taller than the view shows its end, where it is typed.
    scrollRangeToVisible({0, characterCount(text())});
}
