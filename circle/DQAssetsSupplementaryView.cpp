#include "circle/DQAssetsSupplementaryView.h"

#include "platform/ui/Label.h"

#include <fmt/format.h>

using namespace platform;

DQAssetsSupplementaryView::DQAssetsSupplementaryView(const Rect& frame) : View(frame) {
    const Rect inner = bounds().insetBy(kInset, kInset);
    sectionLabel_ = std::make_shared<Label>(inner);
    sectionLabel_->setFont(Font::system(18));
    sectionLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(sectionLabel_);
}

void DQAssetsSupplementaryView::setNumberOfPhotosAndVideos(int photos, int videos) {
    if (videos > 0)
        sectionLabel_->setText(photos > 0 ? fmt::format("{} Photos, {} Videos", photos, videos)
                                          : fmt::format("{} Videos", videos));
    else
        sectionLabel_->setText(fmt::format("{} Photos", photos));
}
