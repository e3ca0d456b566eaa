#pragma once

#include "platform/ui/ScrollView.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Asset;
class Image;
} // namespace platform
class KWVideoCompression;

// The preview of media a teacher is about to attach on the publish screen: album photos one page each
// (titled "%d/%lu", page and count, following the swipes), one album video, a camera photo or a camera
// video with its still. Its upload button hands them to the publish screen through the hand-over record
// and "voruvevuQRV" and pops back to it; a video is first exported to MP4 (KWVideoCompression).
class KWImageSeeViewController : public UIViewControllerExtend, public platform::ScrollViewDelegate {
public:
    KWImageSeeViewController();
    ~KWImageSeeViewController() override;
    using Assets = std::vector<std::shared_ptr<platform::Asset>>;
    std::string className() const override { return "KWImageSeeViewController"; }

    // Loading the view empties the list: set it after the view has loaded.
    void set_array(Assets assets) { array_ = std::move(assets); }
    const Assets& _array() const { return array_; }
    void set_image(std::shared_ptr<platform::Image> image) { image_ = std::move(image); }
    // A recorded movie, as a path or "file://" URL; its still comes with set_image.
    void setVideoUrl(const std::string& url);
    // The export's HUD while a video is compressed.
    const std::shared_ptr<platform::ProgressHUD>& ownHUD() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void checkFileIsExit();
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void removeHUD() override;

    // The hand-over of album photos: new lists of the assets, their full-screen pictures (arr1, what the
    // publish screen saves) and their thumbnails (addImageArray2, its tiles); then "voruvevuQRV".
    static void handOverPhotos(const Assets& photos);
    // The hand-over of one picture (a camera photo): it is both the tile and the picture to save.
    static void handOverPicture(const std::shared_ptr<platform::Image>& picture);
    // The hand-over of an exported video: its path and its still as the one tile.
    static void handOverVideo(const std::string& path, const std::shared_ptr<platform::Image>& still);

private:
    void handOverVideoOf(const std::string& file, std::shared_ptr<platform::Image> still);
    void popToPublishScreen();

    Assets array_;
    std::string videoPath_;
    std::shared_ptr<KWVideoCompression> compression_;
    std::shared_ptr<platform::Image> image_;
    std::shared_ptr<platform::ScrollView> pager_;
};
