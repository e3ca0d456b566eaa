#include "circle/NRSupportView.h"

#include "circle/NRTrendsFrame.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

using platform::Color;
using platform::Rect;

namespace {

constexpr Rect kPictureFrame{10, 5, 25, 25};
constexpr double kLabelLeft = 35;
constexpr double kLabelExtra = 20;
constexpr platform::Font kLabelFont = platform::Font::system(15);
// The text is measured in the layout's likes-line font and width.
constexpr platform::Font kMeasureFont = platform::Font::system(14);
constexpr double kMeasureWidth = 180;
constexpr double kDividerWidth = 240;

} // namespace

NRSupportView::NRSupportView()
    : imgV_(std::make_shared<platform::ImageView>()), label_(std::make_shared<platform::Label>()),
      fengeV_(std::make_shared<platform::View>()) {
    label_->setNumberOfLines(0);
    addSubview(imgV_);
    addSubview(label_);
    addSubview(fengeV_);
}

std::string NRSupportView::supportText(const std::string& supportlist) {
    const auto names = std::count(supportlist.begin(), supportlist.end(), ',') + 1;
    if (names == 1)
        return supportlist + "觉得很赞";
    return supportlist + "  等" + std::to_string(names) + "人觉得很赞";
}

void NRSupportView::setSupportlist(std::string supportlist) {
    supportlist_ = std::move(supportlist);
    const bool empty = supportlist_.empty();
    imgV_->setHidden(empty);
    label_->setHidden(empty);
    fengeV_->setHidden(empty);
    if (empty)
        return;

    imgV_->setFrame(kPictureFrame);
    imgV_->setImage(platform::Image::named(kPicture));

    const std::string text = supportText(supportlist_);
    label_->setText(text);
    label_->setTextColor(Color::black());
    label_->setFont(kLabelFont);
    const platform::Size measured =
        NRTrendsFrame::sizeWithText(text, kMeasureFont, {kMeasureWidth, platform::TextMetrics::unlimited});
    label_->setFrame({kLabelLeft, 0, measured.width + kLabelExtra, measured.height + kLabelExtra});

    fengeV_->setFrame({0, label_->frame().maxY(), kDividerWidth, 1});
    fengeV_->setBackgroundColor(Color::gray().withAlpha(0.2));
}
