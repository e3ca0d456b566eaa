#pragma once

#include "platform/ui/ScrollView.h"
#include "ui/UIViewControllerExtend.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Asset;
class Button;
class Image;
class ImageView;
class ProgressHUD;
} // namespace platform
class KWVideoCompression;

// The full-screen preview of media just taken or picked, with one upload button: album photos one page
// each (titled "%d/%lu", page and count, following the swipes), one album video, a camera photo or a
// camera video with its still; the pager does not bounce. The album photos' pages are laid out at once and
// each shows its picture once it has been read, off the main thread. The publish screen's preview and the student's
// answer preview show the same and differ only in what the upload button does (checkFileIsExit) and in the
// still of an album video.
// A video is exported to MP4 under the screen's own HUD before it goes anywhere (KWVideoCompression).
// Thread rules: main thread only; the pages' pictures are read on a thread of their own (KWPictureWork).
class KWMediaPreviewController : public UIViewControllerExtend, public platform::ScrollViewDelegate {
public:
    using Assets = std::vector<std::shared_ptr<platform::Asset>>;

    KWMediaPreviewController();
    ~KWMediaPreviewController() override;

    // Loading the view empties the list: set it after the view has loaded.
    void set_array(Assets assets);
    const Assets& _array() const { return array_; }
    void set_image(std::shared_ptr<platform::Image> image) { image_ = std::move(image); }
    const std::shared_ptr<platform::Image>& _image() const { return image_; }
    // A recorded movie, as a path or "file://" URL; its still comes with set_image.
    void setVideoUrl(const std::string& url);
    // The movie's local path ("" when none, or when the URL named no local file).
    const std::string& videoUrl() const { return videoPath_; }
    // The export's HUD while a video is compressed, and whatever HUD the upload shows after it.
    const std::shared_ptr<platform::ProgressHUD>& ownHUD() const;
    const std::shared_ptr<platform::ScrollView>& pager() const { return pager_; }
    const std::shared_ptr<platform::Button>& uploadButton() const { return upload_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void removeHUD() override;
    // The upload button.
    virtual void checkFileIsExit() = 0;

protected:
    // The still that stands for an album video.
    virtual std::shared_ptr<platform::Image> albumVideoStill(const platform::Asset& video) const = 0;
    bool showsAlbumPhotos() const;
    // The video to export (the album video's file or the camera's movie); "" when the media are pictures.
    std::string videoFile() const;
    // The picture shown for a video: the album video's still or the camera movie's.
    std::shared_ptr<platform::Image> videoStill() const;
    // Exports the video under the screen's HUD; `done` gets the MP4's path, the HUD still up. A failed export
    // takes the HUD down and says so.
    void exportVideo(std::function<void(const std::string& path)> done);

private:
    // Reads the full-screen pictures of the album photos not read yet into their pages, in page order.
    void readPictures(std::vector<std::weak_ptr<platform::ImageView>> pages);
    // What is still to be read for the pages is not read.
    void stopReading();

    Assets array_;
    std::string videoPath_;
    std::shared_ptr<KWVideoCompression> compression_;
    std::shared_ptr<platform::Image> image_;
    std::shared_ptr<platform::ScrollView> pager_;
    std::shared_ptr<platform::Button> upload_;
    // Set once the pages being read for are gone (the screen showed again, or went, or took other media).
    std::shared_ptr<std::atomic<bool>> pictureReads_;
    // The album photos' pictures read so far, by page (an empty one for a photo that gave none).
    std::vector<std::optional<std::shared_ptr<platform::Image>>> pictures_;
};
