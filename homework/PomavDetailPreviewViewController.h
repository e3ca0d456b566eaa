#pragma once

#include "platform/media/AudioPlayerDelegate.h"
#include "ui/UIViewControllerExtend.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class AudioPlayer;
class Button;
class FormRequest;
class ImageView;
class Label;
class MoviePlayerController;
class ScrollView;
class TimerLabel;
} // namespace platform
class GVZoomScrollView;

// One homework file full screen, by its type code: "21" a picture to zoom (and, for a teacher opening it
// from the homework detail, "保存" to the photo album), "22" a recording with a play button and a count-down
// of what is left, "23" a video that plays at once. The file is given by its address or a local path
// (`mp3Path`); a remote recording or video is downloaded into Documents first, under the plain name the
// address gives (KWDocumentsFile), and found there on the next opening. Opened without an address (from a
// message) it shows the record's "bigurl" when the opener has one, else "加载失败".
//
// A download keeps only a 2xx answer (KWFileDownload); a failed one takes its HUD down and says "加载失败".
// Thread rules: main thread only.
class PomavDetailPreviewViewController : public UIViewControllerExtend, public platform::AudioPlayerDelegate {
public:
    static constexpr const char* kPicture = "21";
    static constexpr const char* kAudio = "22";
    static constexpr const char* kVideo = "23";
    static constexpr const char* kDownloadingText = "正在下载请稍后...";
    static constexpr const char* kSavedText = "保存成功";
    static constexpr const char* kSaveFailedText = "保存失败";
    static constexpr const char* kSaveTitle = "保存";
    static constexpr double kSavedHUDSeconds = 0.5;
    static constexpr float kVolume = 10.0f;

    PomavDetailPreviewViewController();
    ~PomavDetailPreviewViewController() override;
    std::string className() const override { return "PomavDetailPreviewViewController"; }

    // --- what the opener sets ---
    const std::string& taskType() const { return taskType_; }
    void setTaskType(std::string type) { taskType_ = std::move(type); }
    const std::string& mp3Path() const { return mp3Path_; }
    void setMp3Path(std::string path) { mp3Path_ = std::move(path); }
    const std::string& userUid() const { return userUid_; }
    void setUserUid(std::string uid) { userUid_ = std::move(uid); }
    const std::string& taskId() const { return taskId_; }
    void setTaskId(std::string id) { taskId_ = std::move(id); }
    bool isSave() const { return save_; }
    void setSave(bool save) { save_ = save; }
    // The address of the opener's record ("bigurl"), used when no `mp3Path` is given.
    const std::string& bigurl() const { return bigurl_; }
    void setBigurl(std::string url) { bigurl_ = std::move(url); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The address shown: `mp3Path`, else `bigurl`.
    const std::string& address() const { return mp3Path_.empty() ? bigurl_ : mp3Path_; }
    // The local file to show or play: Documents plus the address's plain name for a server address, else
    // the path itself.
    std::filesystem::path filePath() const;

    void Play_mp3();
    void saveImage();
    void reBack();
    void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player, const std::string& error) override;

    // --- views ---
    const std::shared_ptr<GVZoomScrollView>& zoomView() const { return zoomView_; }
    std::shared_ptr<platform::ImageView> imageView() const;
    const std::shared_ptr<platform::Button>& btn() const { return btn_; }
    const std::shared_ptr<platform::TimerLabel>& timeLabel() const { return timer_; }
    const std::shared_ptr<platform::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<platform::MoviePlayerController>& moviePlayer() const { return moviePlayer_; }
    // The "加载失败" line of a preview without an address.
    const std::shared_ptr<platform::Label>& failureLabel() const { return failureLabel_; }
    bool isDownloading() const { return requests().running() > 0; }

private:
    void showPicture();
    void showAudio();
    void showVideo();
    void showFailure();
    void playVideo();
    // Downloads the address into filePath(), then `then` (kept or not) while the screen lives.
    void download(std::function<void(PomavDetailPreviewViewController&)> then);

    std::string taskType_;
    std::string mp3Path_;
    std::string userUid_;
    std::string taskId_;
    std::string bigurl_;
    bool save_ = false;

    std::shared_ptr<GVZoomScrollView> zoomView_;
    std::shared_ptr<platform::Button> btn_;
    std::shared_ptr<platform::TimerLabel> timer_;
    std::shared_ptr<platform::AudioPlayer> audioPlayer_;
    std::shared_ptr<platform::MoviePlayerController> moviePlayer_;
    std::shared_ptr<platform::Label> failureLabel_;
};
