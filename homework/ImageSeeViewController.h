#pragma once

#include "platform/http/FormRequestDelegate.h"
#include "services/KWRequest.h"
#include "ui/KWFilesUpload.h"
#include "ui/KWMediaPreviewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ProgressHUD;
}
class KWUploadRequestView;

// The answer preview: what a student has just taken with the camera or picked from the album, before it is
// handed in as the answer to the homework of the stored answer key "taskId" (KWMediaPreviewController shows
// it). For a student the upload button sends
//   - a camera photo, or a video exported to MP4, through the chunked file service and hands the file keys
//     in with "SetUserTaskFileKey"; the homework detail under it hears "ConverterAdded" and reloads;
//   - album photos one by one as whole files: "CheckUpload" (already on the server: an alert says so and the
//     next goes) and "SetUserTask", each kept as a local resource row; then back to the screen under it.
// For a teacher (the resource library's camera, the answer picker's preview) the media go on to the
// textbook edition chooser, which files them.
//
// A saved camera photo goes to the file service by its path, so its "files" entry carries a time name; the
// exported MP4 is read whole and carries its own file name. A video that offers no highest-quality export
// is not exported at all: the tap does nothing, for a student and a teacher alike.
//
// Every failure takes the screen's HUD down and says what failed; the button can then be tapped again.
// Thread rules: main thread only; pictures are written and files uploaded on workers, their results come
// back to the main queue.
class ImageSeeViewController : public KWMediaPreviewController, public platform::FormRequestDelegate {
public:
    static constexpr const char* kCheckEndpoint = "CheckUpload";
    static constexpr const char* kWholeFileEndpoint = "SetUserTask";
    static constexpr int kHandInTag = 1;
    static constexpr int kCheckTag = 2;
    static constexpr int kWholeFileTag = 3;
    // Success is a "state" of the text "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    static constexpr const char* kUploadingText = "正在上传请稍后...";
    static constexpr const char* kCompressedText = "压缩成功正在上传";
    static constexpr const char* kHandInFailed = "图片上传失败";
    static constexpr const char* kAlreadyUploaded = "第{}张图片已经上传过";
    static constexpr const char* kChooser = "KWchooseCourseViewController";

    ImageSeeViewController();
    ~ImageSeeViewController() override;
    std::string className() const override { return "ImageSeeViewController"; }

    void checkFileIsExit() override;
    void removeHUD() override;

    // The JPEG files written for the current upload, in page order.
    const std::vector<std::string>& mutableArray() const { return mutableArray_; }
    // The file of the whole-file chain being sent.
    std::size_t integerFlag() const { return integerFlag_; }
    // Whether an upload runs (the button does nothing meanwhile).
    bool isUploading() const;
    // The HUD of the upload: the export's, or the whole-file chain's.
    std::shared_ptr<platform::ProgressHUD> uploadHUD() const;
    std::shared_ptr<KWUploadRequestView> requestView() const { return requestView_.lock(); }

    // "U", "Size", "Name", "Filecode" and "Sign" of one whole file, each value escaped on its own, after
    // the endpoint's address: outside text (the answer key comes from the server) can never add a field.
    static std::string wholeFileUrl(const std::string& endpoint, const std::string& taskKey, const std::string& file);

    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

protected:
    std::shared_ptr<platform::Image> albumVideoStill(const platform::Asset& video) const override;

private:
    void uploadVideo();
    // Writes the pictures as JPEG files in Documents on a worker, then `then` on the main thread (nothing
    // when the screen has gone); an empty list when a picture could not be written.
    void savePictures(std::function<void(ImageSeeViewController&, std::vector<std::string>)> then);
    void uploadChunked(const std::vector<std::string>& paths, const std::string& fileType, const std::string& typeCode,
                       KWFilesUpload::Entity entity);
    void finishHomeWork(const std::string& files);
    void handInArrived(const platform::FormRequest& request);
    void sendWholeFile(const char* endpoint, int tag);
    void checkArrived(const platform::FormRequest& request);
    void wholeFileArrived(const platform::FormRequest& request);
    void keepResource(const std::string& path, const platform::Json& reply);
    void fail(const std::string& text);
    void handOverToChooser();
    void pushChooser(const platform::Json& properties);

    std::vector<std::string> mutableArray_;
    std::size_t integerFlag_ = 0;
    bool uploading_ = false;
    std::shared_ptr<platform::ProgressHUD> hud_;
    std::weak_ptr<KWUploadRequestView> requestView_;
};
