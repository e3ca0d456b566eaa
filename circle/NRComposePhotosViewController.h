#pragma once

#include "circle/DQAssetsPickerControllerDelegate.h"
#include "circle/NRComposeBaseViewController.h"
#include "circle/NRComposePhotosView.h"
#include "platform/core/Json.h"
#include "platform/ui/ActionSheet.h"
#include "services/KWRequest.h"
#include "ui/KWAttachmentUpload.h"
#include "ui/KWUpdateTableData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class FormRequest;
class Image;
} // namespace platform
class KWFileEntity;
class KWUploadRequestView;

// "新鲜事": a class-circle post of a text and up to nine photos, taken with the camera or picked from the photo
// library (DQAssetsPickerController). "发布" posts the text at once when there are no photos; otherwise it
// uploads every photo through the chunked uploader first, on a global queue, and posts the stored files with
// the text ("SetFeedFileKey", to all the user's classes). After an accepted post the list screen is told to
// reload (its delegate, or else the screen under this one when it takes KWUpdateTableData) and the screen
// closes. A send that fails anywhere (an upload, the request, its status, its reply) says so and keeps the
// text and photos for another try; "发布" does nothing while a send is on its way.
//
// Replies and the upload's end reach the screen only while it lives: its request scope cancels the post when
// it goes, and an upload that ends after it went posts nothing.
// Thread rules: main thread only; the upload runs on a global queue and comes back on the main queue.
class NRComposePhotosViewController : public NRComposeBaseViewController,
                                      public KWTableUpdater,
                                      public NRComposePhotosViewDelegate,
                                      public platform::ActionSheetDelegate,
                                      public DQAssetsPickerControllerDelegate {
public:
    static constexpr const char* kEndpoint = "SetFeedFileKey";
    // Success is a "state" of the text "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    static constexpr int kMaxPhotos = 9;
    static constexpr const char* kTitle = "新鲜事";
    static constexpr const char* kSendPicture = "发布-按下";
    static constexpr const char* kTooManyPhotos = "最多选择9张";
    // A post the server answered but refused; one that never reached it says the connection failed.
    static constexpr const char* kPublishFailed = "发布失败";
    static constexpr const char* kCameraTitle = "拍摄照片";
    static constexpr const char* kAlbumTitle = "从手机选择";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kLeaveTitle = "退出";
    static constexpr const char* kUnsavedMessage = "当前内容未保存，确认退出";
    static constexpr const char* kEmptyTitle = "警告";
    static constexpr const char* kEmptyMessage = "请写入动态内容";
    static constexpr int kAddSheetTag = 2000;
    static constexpr int kLeaveAlertTag = 23;
    // The type codes of a post with and without photos, and of a class-circle photo.
    static constexpr const char* kTextType = "11";
    static constexpr const char* kPhotosType = "12";
    static constexpr const char* kPhotoFileType = "12";
    // A camera picture's longer side at most.
    static constexpr int kCameraMaxPixels = 1000;
    static constexpr double kCameraJpegQuality = 0.75;
    // How long after an upload the overlay goes (and the failure HUD hides).
    static constexpr double kAfterUploadSeconds = KWAttachmentUpload::kAfterUploadSeconds;
    static constexpr double kStripTop = 180;

    NRComposePhotosViewController();
    std::string className() const override { return "NRComposePhotosViewController"; }
    void viewDidLoad() override;

    std::shared_ptr<KWUpdateTableData> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KWUpdateTableData> delegate) override { delegate_ = std::move(delegate); }

    const std::vector<std::shared_ptr<platform::Image>>& selectedImages() const { return selectedImages_; }
    const std::vector<std::string>& selectedImagePaths() const { return selectedImagePaths_; }
    std::shared_ptr<NRComposePhotosView> photosView() const { return photosView_.lock(); }
    std::shared_ptr<KWUploadRequestView> requestView() const { return requestView_.lock(); }
    // The "files" entries of the photos stored by the last send.
    const platform::Json& uploadFiles() const { return uploadFiles_; }
    // Whether a send (upload or post) is on its way.
    bool isSending() const { return sending_; }

    // The navigation bar's buttons.
    void send();
    void reback();
    void pickImageFromCamera();
    void pickImageFromAlbum();

    // A camera picture as it is kept: through JPEG at 0.75, its longer side brought down to 1000 pixels
    // (never up), upright, redrawn as a bitmap (PNG).
    static std::shared_ptr<platform::Image> scaleImage(const std::shared_ptr<platform::Image>& image);

    void composePhotosViewDidClickAddBtn(NRComposePhotosView&, platform::Button&) override;
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void
    assetsPickerControllerDidFinishPickingAssets(DQAssetsPickerController& picker,
                                                 const std::vector<std::shared_ptr<platform::Asset>>& assets) override;
    void assetsPickerControllerDidCancel(DQAssetsPickerController& picker) override;

private:
    void addPhoto(const std::shared_ptr<platform::Image>& image, const std::string& libraryUrl);
    // Notes what the upload stored; a send with a file missing ends here.
    void uploadEnded(platform::Json files, bool complete);
    void postFeed(const std::optional<std::string>& files);
    void postFinished(const platform::FormRequest& request);
    void postFailed();
    // Who reloads the list after a post.
    std::shared_ptr<KWUpdateTableData> refreshTarget() const;

    std::weak_ptr<KWUpdateTableData> delegate_;
    std::vector<std::shared_ptr<platform::Image>> selectedImages_;
    std::vector<std::string> selectedImagePaths_;
    std::weak_ptr<NRComposePhotosView> photosView_;
    std::weak_ptr<KWUploadRequestView> requestView_;
    platform::Json uploadFiles_ = platform::Json::array();
    bool sending_ = false;
};
