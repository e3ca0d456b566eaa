#include "circle/NRComposeBaseViewController.h"

#include "circle/MYTextView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"

using namespace platform;

void NRComposeBaseViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    const double height = DeviceProfile::current().screenBounds().height() - kTextViewHeightLess;
    textView_ = MYTextView::create({0, 0, 320, height});
    textView_->setBackgroundColor(Color::white());
    textView_->setFont(Font::system(MYTextView::kFontSize));
    textView_->setScrollsToTop(false);
    auto tip = textView_->tipLabel();
    tip->setFrame({10, 0, 80, 30});
    tip->setText(kPlaceholder);
    tip->setFont(Font::system(MYTextView::kFontSize));
    tip->setTextColor(Color::gray());

    auto bar = std::make_shared<Toolbar>(Rect{0, 0, 320, 30});
    std::weak_ptr<MYTextView> weakText = textView_;
    bar->setItems({BarButtonItem::flexibleSpace(), BarButtonItem::withTitle("X", [weakText] {
                       if (auto text = weakText.lock())
                           text->resignFirstResponder();
                   })});
    textView_->setInputAccessoryView(bar);
    view()->addSubview(textView_);
}
