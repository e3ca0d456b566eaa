#pragma once

#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>

namespace platform {
class MoviePlayerController;
}
class GVZoomScrollView;
class KWResourceEditSheet;

// "预览": one picture or video of the teacher's resource library, full screen (a picture in a zoom view
// that a double tap zooms to twice its size and back, a video in a movie player started by its own
// control). Its "修改" sheet renames the resource ("SetMyFileName", then its local rows), moves it to
// another textbook unit (the edition chooser), or deletes it ("DelMyFileName", then its local rows and
// its file, and the screen goes). The preview is built afresh each time the screen is about to show.
//
// Thread rules: main thread only.
class KWchangeDirectoryViewController : public UIViewControllerExtend {
public:
    static constexpr const char* kTitle = "预览";
    static constexpr const char* kEditTitle = "修改";
    static constexpr const char* kChooserClass = "KWchooseCourseViewController";
    static constexpr double kZoomedScale = 2;

    KWchangeDirectoryViewController();
    ~KWchangeDirectoryViewController() override;
    std::string className() const override { return "KWchangeDirectoryViewController"; }

    // What the library sets from the resource's row before the push.
    const std::string& fileID() const { return fileID_; }
    void setFileID(std::string v) { fileID_ = std::move(v); }
    // The full path of the local file: what is shown, and the file deleted with the resource.
    const std::string& fileUrl() const { return fileUrl_; }
    void setFileUrl(std::string v) { fileUrl_ = std::move(v); }
    // "image" or "video".
    const std::string& flag() const { return flag_; }
    void setFlag(std::string v) { flag_ = std::move(v); }
    void setFileType(std::string v) { fileType_ = std::move(v); }
    void setDownloadUrl(std::string v) { downloadUrl_ = std::move(v); }
    void setFileTime(std::string v) { fileTime_ = std::move(v); }
    void setFileThumb(std::string v) { fileThumb_ = std::move(v); }
    const std::string& fileType() const { return fileType_; }
    const std::string& downloadUrl() const { return downloadUrl_; }
    const std::string& fileTime() const { return fileTime_; }
    const std::string& fileThumb() const { return fileThumb_; }

    // The name last sent for renaming.
    const std::string& modifyName() const;
    // The movie player of a video, once shown.
    const std::shared_ptr<platform::MoviePlayerController>& moviePlayer() const { return mpMovioPlayer_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void editFile();
    void moveToChangeDirectory();
    void reBack();

    void removeHUD() override;

private:
    void scanImageFromUrl(const std::string& path);
    void playVideoWithUrl(const std::string& path);
    void showTwoScale(GVZoomScrollView& zoom);
    KWResourceEditSheet& editSheet();

    std::string fileID_, fileUrl_, flag_, fileType_, downloadUrl_, fileTime_, fileThumb_;
    std::shared_ptr<KWResourceEditSheet> editSheet_;
    std::shared_ptr<platform::MoviePlayerController> mpMovioPlayer_;
};
