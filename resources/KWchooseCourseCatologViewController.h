#pragma once

#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "resources/KWListReply.h"
#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class ProgressHUD;
} // namespace platform

// The last step of filing a teacher's resource under a textbook unit: the units of the edition chosen on
// "选择课程" ("GetMyEditionUnits", asked each time the screen is about to show), one of which the teacher
// marks; then the bottom button either moves a filed resource there ("SetMyFileUnitCode", when a file id
// came along) or uploads the media that came along to the cloud-disk handler under the unit, one request
// per file (KWCloudDiskRequest): a recording, a video, or pictures, at most four of them at a time. Each
// accepted file is recorded in the local store (a recording's own row becomes filed; a picture or a video
// gets a new filed row), and once the upload is done the screen goes back to the second screen of the
// navigation stack.
//
// Pictures are saved as JPEG files in Documents on a global queue from the moment the view loads (album
// photos scaled to 1100 pixels; for a video, its still, which becomes the row's picture); a one-second
// timer starts the upload once they are all there. A picture that gave no file (it could not be read, or its
// file is gone by then) is named in an alert and left out; the others are filed, and with none left nothing
// is sent and the screen stays. The last unit-list reply is kept whatever its "state",
// the table is reloaded only from an accepted one, and every row reads the kept reply within its bounds.
//
// Thread rules: main thread only; the pictures are made on a global queue and handed back through the
// main run loop of the app the screen belongs to, doing nothing once the screen is gone.
class KWchooseCourseCatologViewController : public UIViewControllerExtend,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate {
public:
    // The edition "other teaching work": its one unit is taken without a choice.
    static constexpr const char* kOtherEditionCode = "000000000000000000000";
    static constexpr const char* kOtherUnitName = "其他教学工作";
    // Only a unit with a code of this length can be chosen.
    static constexpr std::size_t kUnitCodeLength = 21;
    static constexpr platform::Color kBackground = platform::Color::fromRGB255(235, 241, 241);

    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kRefusedText = "获取教材目录失败";
    static constexpr const char* kMovingText = "正在修改中...";
    static constexpr const char* kMovedText = "修改资源目录成功";
    static constexpr const char* kMoveRefusedText = "修改资源目录失败";
    static constexpr const char* kUploadTitle = "上传";
    static constexpr const char* kMoveTitle = "修改目录";
    static constexpr const char* kUploadingText = "正在上传中请稍后...";
    static constexpr const char* kDisconnectedText = "与服务器中断连接";
    static constexpr const char* kNetworkTitle = "提醒";
    static constexpr const char* kCellularText = "您当前的网络非wifi环境，您确定进行此次上传操作吗？";
    static constexpr const char* kNoNetworkText = "您当前没有网络连接";
    static constexpr const char* kEmptyCircle = "选择课程圈圈-未选";
    static constexpr const char* kFilledCircle = "选择课程圈圈-选中";
    static constexpr const char* kUploadEvent = "sczy";

    static constexpr int kSingleFileTag = 1000;
    static constexpr int kPictureTagBase = 100;
    static constexpr int kCellularAlertTag = 1;
    static constexpr std::size_t kPicturesAtOnce = 4;
    static constexpr double kTimerInterval = 1.0;
    // Recordings and pictures wait this long for bytes to move; a video keeps the client's limit.
    static constexpr double kUploadTimeOut = KWRequest::kCloudDiskTimeOut;
    static constexpr int kPictureMaxPixels = 1100;
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    KWchooseCourseCatologViewController();
    ~KWchooseCourseCatologViewController() override;
    std::string className() const override { return "KWchooseCourseCatologViewController"; }

    // --- what the edition list hands over ---
    const std::string& unitCode() const { return unitCode_; }
    void setUnitCode(std::string code) { unitCode_ = std::move(code); }
    const std::string& courseClassName() const { return className_; }
    void setClassName(std::string name) { className_ = std::move(name); }
    const std::string& classId() const { return classId_; }
    void setClassId(std::string id) { classId_ = std::move(id); }
    const std::string& fileID() const { return fileID_; }
    void setFileID(std::string id) { fileID_ = std::move(id); }
    void set_audioUrl(std::string path) { audioUrl_ = std::move(path); }
    void set_videoUrl(std::string path) { videoUrl_ = std::move(path); }
    // Album asset URLs or picture files (for a video: its still).
    void set_array(std::vector<std::string> items) { array_ = std::move(items); }

    // --- the choice ---
    const std::string& uCode() const { return uCode_; }
    const std::optional<std::string>& keyId() const { return keyId_; }
    const std::string& keyName() const { return keyName_; }
    // The last unit-list reply as received.
    const platform::Json& pDictionary() const { return pDictionary_.reply(); }
    const std::shared_ptr<platform::TableView>& pTableView() const { return pTableView_; }
    const std::shared_ptr<platform::Button>& uploadBtn() const { return uploadBtn_; }
    // The saved pictures, in the order of the array handed over.
    const std::vector<std::string>& mutableArray() const { return mutableArray_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reBack();

    // The unit list.
    void requestDatas();
    // Moves the filed resource to the chosen unit.
    void requestDatas(const std::string& fileId);
    // The bottom button.
    void uploadCourses();
    // The timer's tick: starts the upload once the unit is chosen and the pictures are saved.
    void reviseRequestDatas();
    // The whole upload's progress, 0 to 1.
    void setProgress(double progress);
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   const platform::IndexPath& path) override;
    void willDisplayCell(platform::TableView&, platform::TableViewCell& cell, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

private:
    struct Upload {
        std::string path;
        int tag = 0;
        std::shared_ptr<platform::FormRequest> request;
        std::int64_t sent = 0;
    };

    static bool choosable(const platform::Json& unit);
    void unitsArrived(platform::FormRequest& request);
    void moveArrived(platform::FormRequest& request);
    // Starts a main-API request answered by `arrived`; a failed one shows the network text.
    void startListRequest(const std::string& endpoint, const platform::FormRequest::Fields& fields,
                          void (KWchooseCourseCatologViewController::*arrived)(platform::FormRequest&));

    void beginUpload();
    void saveImages();
    void imageSaved(std::string path);
    void startUploading();
    void ShowHUD(const std::string& text);
    void removeHud();
    // The request for one file, with the screen's handlers; nothing when the file is not there.
    std::shared_ptr<platform::FormRequest> makeUpload(const std::string& path, const char* type, int tag,
                                                      double timeOut);
    void startNextPictures();
    void requestSuccess(platform::FormRequest& request);
    void requestFinished(platform::FormRequest& request);
    void requestFailed(platform::FormRequest& request);
    void progressed(int tag, std::int64_t sent);
    void showRefusal(const platform::FormRequest& request);
    void insertRow(const std::string& type, const std::string& path, const std::string& thumb, const std::string& id,
                   const std::string& url);

    std::string unitCode_;
    std::string className_;
    std::string classId_;
    std::string fileID_;
    std::string audioUrl_;
    std::string videoUrl_;
    std::vector<std::string> array_;

    std::string uCode_;
    std::optional<std::string> keyId_;
    std::string keyName_;
    KWListReply pDictionary_{"units"};
    std::optional<platform::IndexPath> lastIndexPath_;
    std::shared_ptr<platform::TableView> pTableView_;
    std::shared_ptr<platform::Button> uploadBtn_;

    std::vector<std::string> mutableArray_;
    // The name of each picture handed over (its album file's), for the alert of one left out.
    std::vector<std::string> pictureNames_;
    std::size_t imagesExpected_ = 0;
    std::size_t integer_ = 0;
    platform::ScopedTimer timer_;
    std::shared_ptr<platform::ProgressHUD> HUD_;
    // The files of the upload under way, in order, and the pictures not yet sent.
    std::vector<Upload> uploads_;
    std::size_t nextPicture_ = 0;
    std::size_t inFlight_ = 0;
    std::int64_t totalBytes_ = 0;
    bool failed_ = false;
};
