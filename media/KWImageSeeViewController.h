#pragma once

#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Asset;
class Image;
class ScrollView;
} // namespace platform

// The preview of media a teacher is about to attach on the publish screen: album photos one page each
// ("%d/%lu"), one album video, or a camera photo. Its upload button hands them to the publish screen
// through the hand-over record and "voruvevuQRV" and pops back to it.
class KWImageSeeViewController : public UIViewControllerExtend {
  public:
    using Assets = std::vector<std::shared_ptr<platform::Asset>>;
    std::string className() const override { return "KWImageSeeViewController"; }

    // Loading the view empties the list: set it after the view has loaded.
    void set_array(Assets assets) { array_ = std::move(assets); }
    const Assets& _array() const { return array_; }
    void set_image(std::shared_ptr<platform::Image> image) { image_ = std::move(image); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void checkFileIsExit();

    // The hand-over of album photos: new lists of the assets, their full-screen pictures (arr1, what the
    // publish screen saves) and their thumbnails (addImageArray2, its tiles); then "voruvevuQRV".
    static void handOverPhotos(const Assets& photos);
    // The hand-over of one picture (a camera photo): it is both the tile and the picture to save.
    static void handOverPicture(const std::shared_ptr<platform::Image>& picture);
    // The hand-over of an exported video: its path and its still as the one tile.
    static void handOverVideo(const std::string& path, const std::shared_ptr<platform::Image>& still);

  private:
    Assets array_;
    std::shared_ptr<platform::Image> image_;
    std::shared_ptr<platform::ScrollView> pager_;
};
