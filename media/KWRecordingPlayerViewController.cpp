#include "media/KWRecordingPlayerViewController.h"

#include "media/KWSoundScreenParts.h"
#include "platform/core/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TimerLabel.h"
#include "platform/ui/View.h"

using namespace platform;

KWRecordingPlayerViewController::KWRecordingPlayerViewController() = default;
KWRecordingPlayerViewController::~KWRecordingPlayerViewController() = default;

void KWRecordingPlayerViewController::viewDidLoad() {
    auto root = view();
    KWSoundScreenParts::addHeader(root, [weak = weakSelf<KWRecordingPlayerViewController>()] {
        if (auto self = weak.lock())
            self->reBack();
    });
    if (showsDisc())
        KWSoundScreenParts::addDisc(root);
    btn_ = std::make_shared<Button>(ButtonType::Custom, KWSoundScreenParts::discFrame());
    btn_->setBackgroundColor(Color::clear());
    btn_->setImage(Image::named(KWSoundScreenParts::playPicture()));
    btn_->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWRecordingPlayerViewController>()](Control&) {
        if (auto self = weak.lock())
            self->play_mp3();
    });
    root->addSubview(btn_);

    timeLabel_ = KWSoundScreenParts::addTimeLabel(root);
    mzTimeLable_ = TimerLabel::create(timeLabel_, TimerLabel::Kind::CountDown);

    const bool tall = KWSoundScreenParts::isTall();
    btnStop_ = std::make_shared<Button>(ButtonType::Custom, Rect{130, tall ? 489.616 : 413.76, 59, 59});
    btnStop_->setBackgroundColor(Color::clear());
    btnStop_->setImage(Image::named(kUsePicture));
    btnStop_->setHidden(true);
    btnStop_->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWRecordingPlayerViewController>()](Control&) {
        if (auto self = weak.lock())
            self->useButtonTapped();
    });
    root->addSubview(btnStop_);
    addOwnViews();
}

void KWRecordingPlayerViewController::viewWillAppear(bool animated) {
    if (awakeWhileShown())
        Application::shared().setIdleTimerDisabled(true);
    view()->setBackgroundColor(KWSoundScreenParts::background());
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
    btnStop_->setHidden(false);
    prepareToAppear();
    log("{}", strPathUrl_);
    initWithRecoder(strPathUrl_);
}

// The screen this one covered lets the device sleep once it has disappeared, which is after this one began to
// show; keep it awake again now that this one is shown.
void KWRecordingPlayerViewController::viewDidAppear(bool) {
    if (awakeWhileShown())
        Application::shared().setIdleTimerDisabled(true);
}

void KWRecordingPlayerViewController::viewWillDisappear(bool) {
    if (!awakeWhileShown())
        stopPlayer();
}

void KWRecordingPlayerViewController::viewDidDisappear(bool) {
    Application::shared().setIdleTimerDisabled(false);
}

void KWRecordingPlayerViewController::initWithRecoder(const std::string& path) {
    AudioSession::sharedInstance()->setCategory(AudioSession::Category::Playback);
    std::string error;
    stopPlayer();
    mzTimeLable_->pause();
    mzTimeLable_->reset();
    audioPlayer_ = AudioPlayer::create(path, error);
    if (!audioPlayer_) {
        log("Init audioPlayer error: {}", error);
        return;
    }
    audioPlayer_->setMeteringEnabled(true);
    audioPlayer_->setVolume(kVolume);
    audioPlayer_->setDelegate(weakSelf<KWRecordingPlayerViewController>());
    if (audioPlayer_->prepareToPlay()) {
        mzTimeLable_->setCountDownTime(audioPlayer_->duration());
        btn_->setImage(Image::named(KWSoundScreenParts::playPicture()));
    }
}

void KWRecordingPlayerViewController::play_mp3() {
    if (audioPlayer_ && audioPlayer_->isPlaying()) {
        btn_->setImage(Image::named(kPausedPicture));
        if (mzTimeLable_->counting()) {
            audioPlayer_->pause();
            mzTimeLable_->pause();
            if (!awakeWhileShown())
                Application::shared().setIdleTimerDisabled(false);
        }
        return;
    }
    btn_->setImage(Image::named(kPlayingPicture));
    if (mzTimeLable_->counting() || !audioPlayer_)
        return; // no player: nothing to hear
    mzTimeLable_->start();
    audioPlayer_->play();
    if (!awakeWhileShown())
        Application::shared().setIdleTimerDisabled(true);
}

void KWRecordingPlayerViewController::stopPlayer() {
    if (audioPlayer_)
        audioPlayer_->stop();
}

void KWRecordingPlayerViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void KWRecordingPlayerViewController::audioPlayerDidFinishPlaying(AudioPlayer&, bool) {
    if (mzTimeLable_->counting())
        mzTimeLable_->pause();
    mzTimeLable_->reset();
    btn_->setImage(Image::named(KWSoundScreenParts::playPicture()));
}

void KWRecordingPlayerViewController::audioPlayerDecodeErrorDidOccur(AudioPlayer&, const std::string&) {
    log("error");
}
