#pragma once

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/TextView.h"
#include "services/KWRequest.h"
#include "services/Singleton.h"
#include "ui/KWAttachmentUpload.h"
#include "ui/KWUpdateTableData.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
class ProgressHUD;
class ScrollView;
} // namespace platform
class DetailAnswerSources;
class KWFileDisplayView;
class KWPlaceholderTextView;
class SelectClassViewController;
class KWUploadRequestView;

// The publish screen: a teacher writes a homework ("作业", of the kind `buttonTag`: "21" picture, "22" audio,
// "23" video) with attachments, or a text class notice ("通知"), chooses the classes and publishes.
//
// Attachments come from the recorder, the recording list, the album picker and the camera's preview, which
// hand them over through the hand-over record and "voruvevuQRV"; they are kept as three lists of equal
// length (files, their type codes, their tile pictures), one tile each. The right button opens the class
// selection, which hands the chosen classes back through the record and "voruvevu". The screen takes a
// hand-over only while it waits for one (it opened the sheet's screen, or pushed the class selection) and
// is still on its navigation stack, so a screen that has left takes nothing, and each hand-over is taken once.
//
// Publishing a homework uploads every attachment through the chunked uploader (on a global queue), then
// sends "SetTaskFileKey" to the upload API; if any attachment fails to upload, nothing is published. A notice
// goes to "SetNotice" on the main API, after the version query on the upload API from a worker thread. The
// app-wide flag canPublish lets one attempt run at a time; a failure makes the screen idle again with the
// text and attachments kept. After a success "ButtonFabu" (and for a notice "classDataRefresh") is posted
// and the screen leaves its stack, if it is still on it.
//
// Thread rules: main thread only; the upload runs on a global queue and the notice's version query on a
// detached thread, both coming back through the main queue, and nothing comes back to a screen that is gone.
class PomavTaskReleaseViewController : public UIViewControllerExtend,
                                       public platform::TextViewDelegate,
                                       public platform::FormRequestDelegate,
                                       public KWTableUpdater {
public:
    static constexpr const char* kHomeworkMode = "作业";
    static constexpr const char* kNoticeMode = "通知";
    static constexpr const char* kNoticeTitle = "班级通知";
    static constexpr const char* kHomeworkTitle = "作业内容";
    static constexpr const char* kNextTitle = "下一步";
    static constexpr const char* kSendPicture = "发布-按下";
    static constexpr const char* kAddPicture = "添加附件-按下.png";
    static constexpr const char* kNoticePlaceholder = "请输入通知内容...";
    static constexpr const char* kHomeworkPlaceholder = "请输入作业要求";
    static constexpr const char* kEmptyText = "请输入内容";
    static constexpr const char* kAudioTile = "Icon_audio.png";
    static constexpr const char* kUnsavedMessage = "当前内容未保存，确认退出";
    static constexpr const char* kPublishing = "正在发布";
    static constexpr const char* kPublishFailed = "发布失败";
    static constexpr const char* kLoading = "正在加载";
    static constexpr const char* kPublished = "发布成功";
    static constexpr const char* kTaskEndpoint = "SetTaskFileKey";
    static constexpr const char* kNoticeEndpoint = "SetNotice";
    static constexpr const char* kVersionEndpoint = "Update";
    static constexpr auto kStateRule = KWRequest::StateRule::AsInteger;
    static constexpr int kNoticeTag = 104;
    static constexpr int kTaskTag = 105;
    static constexpr int kLeaveAlertTag = 23;
    static constexpr double kNoticeTimeOut = 15;
    static constexpr double kVersionTimeOut = 10;
    // A homework's upload starts this long after the classes were chosen.
    static constexpr double kUploadDelay = 1.2;
    // How long after an upload the overlay goes (and the failure HUD hides).
    static constexpr double kAfterUploadSeconds = KWAttachmentUpload::kAfterUploadSeconds;
    // How long "发布成功" shows before the screen leaves; "加载失败" shows twice as long.
    static constexpr double kPublishedSeconds = 1;
    static constexpr double kLoadFailedSeconds = 2;
    static constexpr double kTileStep = 80;

    PomavTaskReleaseViewController();
    ~PomavTaskReleaseViewController() override;
    std::string className() const override { return "PomavTaskReleaseViewController"; }

    // The app-wide publish flag: true while no attempt of any publish screen is under way.
    static bool canPublish();
    static void setCanPublish(bool can);

    // Set before the view loads.
    const std::string& taskOrMessage() const { return taskOrMessage_; }
    void setTaskOrMessage(std::string mode) { taskOrMessage_ = std::move(mode); }
    const std::string& buttonTag() const { return buttonTag_; }
    void setButtonTag(std::string tag) { buttonTag_ = std::move(tag); }
    // The class tab that opened a notice; kept and never called (the tab reloads on "classDataRefresh").
    std::shared_ptr<KWUpdateTableData> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KWUpdateTableData> delegate) override { delegate_ = std::move(delegate); }
    // Kept, not read.
    void setGraClDic(platform::Json dic) { graClDic_ = std::move(dic); }
    void setDic(platform::Json dic) { dic_ = std::move(dic); }

    std::shared_ptr<KWPlaceholderTextView> contentTextView() const { return contentTextView_; }
    const std::vector<std::string>& files() const { return files_; }
    const std::vector<std::string>& filestype() const { return filestype_; }
    const std::vector<std::shared_ptr<platform::Image>>& addPicArray() const { return addPicArray_; }
    std::shared_ptr<platform::View> attachmentPanel() const { return panel_.lock(); }
    std::shared_ptr<platform::ScrollView> tileStrip() const { return strip_.lock(); }
    std::vector<std::shared_ptr<KWFileDisplayView>> tiles() const;
    std::shared_ptr<KWUploadRequestView> requestView() const { return requestView_.lock(); }
    // The "files" entries of the last attempt's finished uploads.
    const platform::Json& uploadFiles() const { return uploadFiles_; }
    const Singleton::ClassDic& classDic1() const { return classDic1_; }
    // Whether a notice's version query is on its way (on its worker thread, before "SetNotice").
    bool isAskingVersion() const { return askingVersion_; }

    void viewDidLoad() override;

    // Actions.
    void reBack();
    void didReleseButtonEvent();
    void myAction();
    void callTheVoice();
    void callThePhoto();
    void callTheVideo();
    void down();
    void deleteFile(int index);
    void fileClick(int index);

    // Notification handlers.
    void voruvevu();
    void sendzhi();

    // The tile caption of a file: "" when it does not exist, "%lldKB" below 1 MiB, else "%.2fMB".
    static std::string fileSizeAtPath(const std::string& path);

    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

private:
    bool noticeMode() const;
    bool onStack() const;
    // The class selection this screen pushed, while it is on the stack above it.
    bool selectionOpen() const;
    void buildPanel(double textBottom);
    void offerSources(const std::string& kind);
    struct SavedPicture {
        std::string path;
        std::shared_ptr<platform::Image> picture;
    };
    // Writes each picture as PNG (JPEG when PNG gives nothing) to Documents under a name of its own.
    std::vector<SavedPicture> saveImage(const Singleton::Images& pictures);
    void reloadScrollView();
    // Publishing.
    void setProgress();
    void getFileKey();
    void uploadHomeWork(const std::string& files);
    void didRelese();
    void requestFininshNew(platform::FormRequest& request);
    void requestFailedNew();
    void noticeFinished(platform::FormRequest& request);
    void attemptFailed();
    void showOwnHUD(const std::string& text);
    void removeOwnHUD();
    std::string chosenCodes() const;
    void leave(bool toRoot);
    // A text-only HUD over the key window for that long.
    void showWindowText(const std::string& text, double seconds);

    std::string taskOrMessage_;
    std::string buttonTag_;
    std::weak_ptr<KWUpdateTableData> delegate_;
    platform::Json graClDic_ = platform::Json::object();
    platform::Json dic_ = platform::Json::object();

    std::shared_ptr<KWPlaceholderTextView> contentTextView_;
    std::vector<std::string> files_;
    std::vector<std::string> filestype_;
    std::vector<std::shared_ptr<platform::Image>> addPicArray_;
    std::weak_ptr<platform::View> panel_;
    std::weak_ptr<platform::ScrollView> strip_;
    std::shared_ptr<DetailAnswerSources> sources_;
    std::vector<platform::Subscription> observations_;

    // What the screen waits to be handed: media (it opened a sheet's screen) or classes (it pushed the
    // class selection).
    bool awaitingMedia_ = false;
    std::weak_ptr<SelectClassViewController> selection_;

    // The class names and codes of the teacher's class list, in its order, as handed to the selection.
    std::vector<std::string> gradeClassArray_;
    std::vector<std::string> gradeArray_;
    Singleton::ClassDic classDic1_;
    platform::Json uploadFiles_ = platform::Json::array();
    std::weak_ptr<KWUploadRequestView> requestView_;
    std::shared_ptr<platform::ProgressHUD> ownHUD_;
    bool askingVersion_ = false;
};
