#pragma once

#include "platform/media/AudioPlayerDelegate.h"
#include "services/KWFailureTexts.h"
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
class PinchGestureRecognizer;
class ScrollView;
class TimerLabel;
} // namespace platform

// One homework file full screen, by its type code: "21" a picture to zoom (and, for a teacher opening it
// from the homework detail, "保存" to the photo album), "22" a recording with a play button and a count-down
// of what is left, "23" a video that plays at once. The file is given by its address or a local path
// (`mp3Path`); a remote recording or video is downloaded into Documents first, under the plain name the
// address gives (KWDocumentsFile), and found there on the next opening.
//
// A review message names only the homework (`taskId`), its publisher (`userUid`) and the review's text
// (`comment`), not the file: the preview then asks for the homework's answers ("GetUserTaskList", as the
// homework detail does) and shows the viewer's own answer that carries that review; failing that, the
// viewer's newest reviewed answer, else the newest own answer. No answer to show: "加载失败".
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
    static constexpr const char* kSaveFailedText = KWFailureTexts::kSave;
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
    // The review's text, when a review message opens the preview.
    const std::string& comment() const { return comment_; }
    void setComment(std::string text) { comment_ = std::move(text); }

    static constexpr const char* kAnswersEndpoint = "GetUserTaskList";
    // Of the answers of a "GetUserTaskList" reply ("usertasks"), the address of the one `viewer` handed in
    // that `review` is about (see above); "" when the viewer has no answer with an address.
    static std::string reviewedAnswerUrl(const platform::Json& usertasks, const std::string& viewer,
                                         const std::string& review);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The address shown: `mp3Path`, or the reviewed answer's once it has been found.
    const std::string& address() const { return mp3Path_.empty() ? foundUrl_ : mp3Path_; }
    // The local file to show or play: Documents plus the address's plain name for a server address, else
    // the path itself.
    std::filesystem::path filePath() const;

    void Play_mp3();
    void saveImage();
    void reBack();
    void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player, const std::string& error) override;

    // A pinch on the picture scales it by the pinch's scale and starts the pinch afresh, so the zoom adds up,
    // with no bound either way.
    void handlePinch(platform::PinchGestureRecognizer& pinch);

    // --- views ---
    // The picture (type "21"), over the view's bounds.
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    // An empty paging scroll view under the picture.
    const std::shared_ptr<platform::ScrollView>& bigScroll() const { return bigScroll_; }
    const std::shared_ptr<platform::Button>& btn() const { return btn_; }
    const std::shared_ptr<platform::TimerLabel>& timeLabel() const { return timer_; }
    const std::shared_ptr<platform::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<platform::MoviePlayerController>& moviePlayer() const { return moviePlayer_; }
    // The "加载失败" line of a preview without an address.
    const std::shared_ptr<platform::Label>& failureLabel() const { return failureLabel_; }
    bool isDownloading() const { return requests().running() > 0; }
    // Whether the reviewed answer is being looked for.
    bool isFindingAnswer() const { return finding_ == Finding::Running; }

private:
    enum class Finding { NotYet, Running, Done };
    void showContent();
    void findReviewedAnswer();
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
    std::string comment_;
    std::string foundUrl_;
    Finding finding_ = Finding::NotYet;
    bool save_ = false;

    std::shared_ptr<platform::ScrollView> bigScroll_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Button> btn_;
    std::shared_ptr<platform::TimerLabel> timer_;
    std::shared_ptr<platform::AudioPlayer> audioPlayer_;
    std::shared_ptr<platform::MoviePlayerController> moviePlayer_;
    std::shared_ptr<platform::Label> failureLabel_;
};
