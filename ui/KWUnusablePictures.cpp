/*
 * Builds and shows the message naming skipped photos.
 */
#include "ui/KWUnusablePictures.h"

#include "platform/media/Asset.h"
#include "platform/ui/Image.h"
#include "ui/UIViewControllerExtend.h"

std::string KWUnusablePictures::message(const std::vector<std::string>& names) {
    std::string joined;
    // Names {"A.png", "B.png"} give "图片 A.png、B.png 无法读取，已略过".
    for (const auto& name : names)
        joined += (joined.empty() ? "" : "、") + name;
    return "图片 " + joined + " 无法读取，已略过";
}

std::vector<std::string>
KWUnusablePictures::namesOfMissing(const std::vector<std::shared_ptr<platform::Asset>>& photos,
                                   const std::vector<std::shared_ptr<platform::Image>>& pictures) {
    std::vector<std::string> names;
    // A null photo is skipped; a picture list shorter than the photos counts the extra photos as
    // missing.
    for (std::size_t i = 0; i < photos.size(); ++i)
        if (photos[i] && (i >= pictures.size() || !pictures[i]))
            names.push_back(photos[i]->name());
    return names;
}

void KWUnusablePictures::tell(UIViewControllerExtend& screen, const std::vector<std::string>& names) {
    // No alert for an empty list, which would read with no names.
    if (!names.empty())
        screen.showTipMsg(message(names));
}
