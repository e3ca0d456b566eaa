#include "homework/AttachmentView.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

using namespace platform;

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

AttachmentView::AttachmentView(const Rect& frame) : ImageView(frame) {
    imv_ = std::make_shared<ImageView>(Rect{0, 0, frame.width(), frame.height()});
    addSubview(imv_);
    // The strip's tap reaches the thumbnail.
    setUserInteractionEnabled(true);
}

std::string AttachmentView::iconFor(const std::string& filetype) {
    if (filetype == "21")
        return "Icon_picture.png";
    if (filetype == "22")
        return "Icon_audio.png";
    if (filetype == "23")
        return "Icon_vedio.png";
    return "";
}

void AttachmentView::takeAttachment(const Json& attachment) {
    attachment_ = attachment.is_object() ? attachment : Json::object();
    const std::string icon = iconFor(json::text(attachment_, "filetype"));
    imv_->setImage(icon.empty() ? nullptr : Image::named(icon));
    const std::string small = json::text(attachment_, "smallurl");
    if (endsWith(small, "png") || endsWith(small, "jpg"))
        setImageWithURL(imv_, small, Image::named("Icon_picture.png"));
}

std::vector<std::shared_ptr<AttachmentView>>
AttachmentView::fillStrip(ScrollView& strip, const Json& list, double height,
                          const std::vector<std::shared_ptr<AttachmentView>>& old,
                          std::function<void(const AttachmentView&)> onTap) {
    for (const auto& thumbnail : old)
        thumbnail->removeFromSuperview();
    std::vector<std::shared_ptr<AttachmentView>> made;
    if (list.is_array())
        for (const auto& record : list) {
            auto thumbnail = std::make_shared<AttachmentView>(Rect{kStep * double(made.size()), 0, kSide, height});
            thumbnail->takeAttachment(record);
            std::weak_ptr<AttachmentView> weakThumbnail = thumbnail;
            thumbnail->addGestureRecognizer(
                std::make_shared<TapGestureRecognizer>([onTap, weakThumbnail](TapGestureRecognizer&) {
                    if (auto tapped = weakThumbnail.lock(); tapped && onTap)
                        onTap(*tapped);
                }));
            strip.addSubview(thumbnail);
            made.push_back(thumbnail);
        }
    strip.setContentSize({kStep * double(made.size()), height});
    strip.setHidden(made.empty());
    return made;
}
