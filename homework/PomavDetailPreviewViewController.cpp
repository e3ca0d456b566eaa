#include "homework/PomavDetailPreviewViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Url.h"
#include "platform/http/FormRequest.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TimerLabel.h"
#include "services/KWFailureTexts.h"
#include "services/KWFileEntity.h"
#include "services/KWRequest.h"
#include "services/KWSession.h"
#include "ui/HUDHelper.h"
#include "ui/KWDocumentsFile.h"
#include "ui/KWFileDownload.h"

using namespace platform;

PomavDetailPreviewViewController::PomavDetailPreviewViewController() = default;

PomavDetailPreviewViewController::~PomavDetailPreviewViewController() {
    // The download is cancelled with the screen: its HUD must not stay over the window.
    if (isDownloading() && !isFindingAnswer())
        HUDHelper::hideHUDForView(nullptr);
    if (moviePlayer_)
        moviePlayer_->stop();
}

std::filesystem::path PomavDetailPreviewViewController::filePath() const {
    const std::string& from = address();
    if (KWFileDownload::isRemote(from))
        return KWDocumentsFile::localPathForUrl(from);
    // A local path or file address comes from a reply: only a file of the app's own folders is opened.
    const auto local = KWFileEntity::localPath(from);
    if (!local || !Context::current().sandbox().contains(*local))
        return {};
    return *local;
}

void PomavDetailPreviewViewController::viewDidLoad() {
    setLeftBarButton("", "", &PomavDetailPreviewViewController::reBack, "");
}

void PomavDetailPreviewViewController::viewWillAppear(bool) {
    auto root = view();
    root->removeAllSubviews();
    root->setBackgroundColor(Color::white());
    failureLabel_.reset();
    bigScroll_.reset();
    imageView_.reset();
    if (address().empty() && finding_ == Finding::NotYet && !taskId_.empty()) {
        findReviewedAnswer();
        return;
    }
    if (finding_ != Finding::Running)
        showContent();
}

void PomavDetailPreviewViewController::showContent() {
    if (address().empty())
        showFailure();
    else if (taskType_ == kPicture)
        showPicture();
    else if (taskType_ == kAudio)
        showAudio();
    else if (taskType_ == kVideo)
        showVideo();
    else
        showFailure();
}

// --- the answer a review message is about ---

void PomavDetailPreviewViewController::findReviewedAnswer() {
    finding_ = Finding::Running;
    auto request = KWRequest::post(
        KWRequest::mainApi(kAnswersEndpoint),
        {{"userID", KWSession::account()}, {"TaskID", taskId_}, {"Sign", "1"}, {"TaskUserID", userUid_}}, 0,
        KWRequest::kListTimeOut);
    startRequest<PomavDetailPreviewViewController>(request, [](PomavDetailPreviewViewController& self,
                                                               const std::optional<Json>& reply) {
        self.finding_ = Finding::Done;
        if (reply)
            self.foundUrl_ = reviewedAnswerUrl(json::array(*reply, "usertasks"), KWSession::account(), self.comment_);
        if (!self.foundUrl_.empty())
            log("preview: the reviewed answer is {}", self.foundUrl_);
        self.showContent();
    });
}

std::string PomavDetailPreviewViewController::reviewedAnswerUrl(const Json& usertasks, const std::string& viewer,
                                                                const std::string& review) {
    const Json* newestReviewed = nullptr;
    const Json* newest = nullptr;
    // Times are "yyyy-MM-dd HH:mm:ss", so text order is time order; on a tie the earlier record wins.
    auto newer = [](const Json* best, const Json& record) {
        return !best || json::text(record, "time") > json::text(*best, "time");
    };
    if (!usertasks.is_array() || viewer.empty())
        return {};
    for (const auto& record : usertasks) {
        if (!record.is_object() || json::text(record, "userid") != viewer || json::text(record, "bigurl").empty())
            continue;
        const std::string remark = json::text(record, "comment");
        if (!review.empty() && remark == review)
            return json::text(record, "bigurl");
        if (!remark.empty() && newer(newestReviewed, record))
            newestReviewed = &record;
        if (newer(newest, record))
            newest = &record;
    }
    if (const Json* chosen = newestReviewed ? newestReviewed : newest)
        return json::text(*chosen, "bigurl");
    return {};
}

void PomavDetailPreviewViewController::viewWillDisappear(bool) {
    if (moviePlayer_)
        moviePlayer_->stop();
}

void PomavDetailPreviewViewController::showFailure() {
    const Rect bounds = view()->bounds();
    failureLabel_ = std::make_shared<Label>(Rect{0, bounds.height() / 2 - 20, bounds.width(), 40});
    failureLabel_->setText(KWFailureTexts::kLoad);
    failureLabel_->setTextAlignment(TextAlignment::Center);
    failureLabel_->setTextColor(Color::gray());
    view()->addSubview(failureLabel_);
}

// --- a picture ---

void PomavDetailPreviewViewController::showPicture() {
    auto root = view();
    bigScroll_ = std::make_shared<ScrollView>(DeviceProfile::current().screenBounds());
    bigScroll_->setPagingEnabled(true);
    root->addSubview(bigScroll_);
    imageView_ = std::make_shared<ImageView>(root->bounds());
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    imageView_->setBackgroundColor(Color::clear());
    imageView_->setUserInteractionEnabled(true);
    imageView_->addGestureRecognizer(std::make_shared<PinchGestureRecognizer>(
        [weak = weakSelf<PomavDetailPreviewViewController>()](PinchGestureRecognizer& pinch) {
            if (auto self = weak.lock())
                self->handlePinch(pinch);
        }));
    root->addSubview(imageView_);
    auto picture = imageView_;
    const auto file = filePath();
    std::error_code error;
    if (!file.empty() && std::filesystem::is_regular_file(file, error))
        picture->setImage(Image::fromFile(file));
    else if (KWFileDownload::isRemote(address()))
        setImageWithURL(picture, address());
    if (save_)
        setRightBarButton("", "", &PomavDetailPreviewViewController::saveImage, kSaveTitle);
}

void PomavDetailPreviewViewController::handlePinch(PinchGestureRecognizer& pinch) {
    const double scale = pinch.scale();
    imageView_->setTransform(imageView_->transform().concat(AffineTransform::scale(scale, scale)));
    pinch.setScale(1);
}

void PomavDetailPreviewViewController::saveImage() {
    auto picture = imageView() ? imageView()->image() : nullptr;
    if (!picture) {
        HUDHelper::showError(kSaveFailedText);
        return;
    }
    PhotoAlbum::shared()->saveImage(picture, [](const std::optional<std::string>& error) {
        if (error) {
            log("saving the picture failed: {}", *error);
            HUDHelper::showError(kSaveFailedText);
            return;
        }
        HUDHelper::showMessage(kSavedText, nullptr);
        MainQueue::after(kSavedHUDSeconds, [] { HUDHelper::hideHUDForView(nullptr); });
    });
}

// --- a recording ---

void PomavDetailPreviewViewController::showAudio() {
    auto root = view();
    const bool tall = DeviceProfile::current().isTallScreen();
    const double width = root->bounds().width();
    root->setBackgroundColor(Color::fromRGB255(135, 211, 87));
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, true);
    auto back = std::make_shared<Button>(ButtonType::Custom, Rect{8, 29, 50, 23});
    back->setBackgroundColor(Color::clear());
    back->setBackgroundImage(Image::named("返回_1"));
    back->setBackgroundImage(Image::named("返回点击"), ControlState::Selected);
    back->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<PomavDetailPreviewViewController>()](Control&) {
        if (auto self = weak.lock())
            self->reBack();
    });
    root->addSubview(back);
    auto title = std::make_shared<Label>(Rect{(width - 80) / 2, 24, 80, 28});
    title->setText("录音");
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(Color::white());
    title->setFont(Font::system(20));
    root->addSubview(title);

    auto wave = std::make_shared<ImageView>(Rect{0, tall ? 76.0 : 40.0, width, 50});
    wave->setImage(Image::named("声波"));
    wave->setBackgroundColor(Color::clear());
    root->addSubview(wave);
    btn_ = std::make_shared<Button>(ButtonType::Custom, Rect{37.5, tall ? 146.0 : 110.0, 245, 245});
    btn_->setBackgroundColor(Color::clear());
    btn_->setImage(Image::named("播放"));
    btn_->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<PomavDetailPreviewViewController>()](Control&) {
        if (auto self = weak.lock())
            self->Play_mp3();
    });
    root->addSubview(btn_);
    auto label = std::make_shared<Label>(Rect{10, tall ? 417.0 : 360.0, 300, 60});
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::system(40));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    root->addSubview(label);
    timer_ = TimerLabel::create(label, TimerLabel::Kind::CountDown);
    timer_->setCountDownTime(0);

    std::error_code error;
    if (!std::filesystem::is_regular_file(filePath(), error) && KWFileDownload::isRemote(address()))
        download({});
}

void PomavDetailPreviewViewController::Play_mp3() {
    if (!audioPlayer_) {
        AudioSession::sharedInstance()->setCategory(AudioSession::Category::Playback);
        std::string error;
        audioPlayer_ = AudioPlayer::create(filePath(), error);
        if (!audioPlayer_) {
            log("Init audioPlayer error: {}", error);
            return;
        }
        audioPlayer_->setVolume(kVolume);
        audioPlayer_->setDelegate(weakSelf<PomavDetailPreviewViewController>());
        if (audioPlayer_->prepareToPlay()) {
            audioPlayer_->play();
            timer_->setCountDownTime(audioPlayer_->duration());
            timer_->start();
            btn_->setImage(Image::named("暂停"));
        }
        return;
    }
    if (audioPlayer_->isPlaying()) {
        btn_->setImage(Image::named("播放_1"));
        if (timer_->counting()) {
            audioPlayer_->pause();
            timer_->pause();
        }
        return;
    }
    btn_->setImage(Image::named("暂停1_1"));
    if (!timer_->counting()) {
        timer_->start();
        audioPlayer_->play();
    }
}

void PomavDetailPreviewViewController::audioPlayerDidFinishPlaying(AudioPlayer&, bool) {
    timer_->pause();
    timer_->reset();
    btn_->setImage(Image::named("播放"));
}

void PomavDetailPreviewViewController::audioPlayerDecodeErrorDidOccur(AudioPlayer&, const std::string& error) {
    log("decoding the recording failed: {}", error);
}

// --- a video ---

void PomavDetailPreviewViewController::showVideo() {
    std::error_code error;
    if (std::filesystem::is_regular_file(filePath(), error))
        playVideo();
    else if (KWFileDownload::isRemote(address()))
        download([](PomavDetailPreviewViewController& self) { self.playVideo(); });
}

void PomavDetailPreviewViewController::playVideo() {
    if (moviePlayer_) {
        moviePlayer_->stop();
        moviePlayer_->view()->removeFromSuperview();
    }
    const Rect bounds = view()->bounds();
    moviePlayer_ = MoviePlayerController::create(url::fileUrl(filePath().string()));
    moviePlayer_->setShouldAutoplay(false);
    moviePlayer_->view()->setFrame({0, 0, bounds.width(), bounds.height() - 20});
    view()->addSubview(moviePlayer_->view());
    moviePlayer_->prepareToPlay();
    moviePlayer_->play();
}

// --- the download ---

void PomavDetailPreviewViewController::download(std::function<void(PomavDetailPreviewViewController&)> then) {
    HUDHelper::showMessage(kDownloadingText, nullptr);
    auto request = KWFileDownload::make(address(), filePath(),
                                        [weak = weakSelf<PomavDetailPreviewViewController>(), then](bool kept) {
                                            auto self = weak.lock();
                                            if (!self)
                                                return;
                                            HUDHelper::hideHUDForView(nullptr);
                                            if (!kept) {
                                                self->showErrorHUD(KWFailureTexts::kLoad);
                                                return;
                                            }
                                            if (then)
                                                then(*self);
                                        });
    requests().start(request);
}

void PomavDetailPreviewViewController::reBack() {
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
        nav->popViewControllerAnimated(true);
    }
}
