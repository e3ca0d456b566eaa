#pragma once

#include "services/Singleton.h"
#include "ui/KWMediaPreviewController.h"

#include <memory>
#include <string>

namespace platform {
class Asset;
class Image;
} // namespace platform

// The preview of media a teacher is about to attach on the publish screen (KWMediaPreviewController shows
// them). Its upload button hands them to the publish screen through the hand-over record and
// "voruvevuQRV" and pops back to it; a video is first exported to MP4. An album video stands as its
// thumbnail.
class KWImageSeeViewController : public KWMediaPreviewController {
public:
    std::string className() const override { return "KWImageSeeViewController"; }

    void checkFileIsExit() override;

    // The hand-over of album photos: new lists of the assets, the pictures the publish screen saves (arr1)
    // and its tiles (addImageArray2), in the order of the assets, leaving out a photo that gave no picture;
    // then "voruvevuQRV".
    static void handOverPhotos(const Assets& photos, Singleton::Images pictures, Singleton::Images tiles);
    // The hand-over of one picture (a camera photo): it is both the tile and the picture to save.
    static void handOverPicture(const std::shared_ptr<platform::Image>& picture);
    // The hand-over of an exported video: its path and its still as the one tile.
    static void handOverVideo(const std::string& path, const std::shared_ptr<platform::Image>& still);

protected:
    std::shared_ptr<platform::Image> albumVideoStill(const platform::Asset& video) const override;
};
